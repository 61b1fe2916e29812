#pragma once
// Texts that qo-host prints and parses.

#include <string>

#include "platform/vst3sdk/VstRecords.h"

namespace qohost {

using namespace Vst;

std::string Utf8(const char16* text);
// Decimal, with the four characters in quotes when the id spells a code ('bpas').
std::string IdText(ParamID id);
// Hex, with the names of the known parameter flags.
std::string ParamFlagsText(int32 flags);
std::string CidText(const char8* cid);
// Decimal digits (012 is 12), or a four-character code of printable ASCII
// whose first character is not a digit.
bool ParseParamId(const std::string& text, ParamID& id);

}  // namespace qohost

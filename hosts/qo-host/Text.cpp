/*
 * Converts between VST 3 values and the text qo-host shows or reads. It turns UTF-16 names into
 * UTF-8, parameter ids into decimal with an optional four-character code, flags into hex with
 * names, and class ids into text. ParseParamId reads back both id forms that IdText prints.
 */
#include "hosts/qo-host/Text.h"

#include <algorithm>
#include <cstdio>

#include "hosts/shared/Options.h"

namespace qohost {

std::string Utf8(const char16* text)
{
  std::string out;
  for (const char16* c = text; c && *c; ++c)
  {
    uint32 code = *c;
    // A high surrogate followed by a low one is joined: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10)
    // + 0x200 = 0x1F600, which is written as four bytes. A lone surrogate is written as its own
    // three-byte value.
    if (code >= 0xD800 && code < 0xDC00 && c[1] >= 0xDC00 && c[1] < 0xE000)
    {
      code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint32>(c[1]) - 0xDC00);
      ++c;
    }
    if (code < 0x80)
    {
      out += static_cast<char>(code);
    }
    else if (code < 0x800)
    {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

std::string IdText(ParamID id)
{
  std::string text = std::to_string(id);
  std::string code;
  // Bytes are read from the most significant one, so 0x62706173 reads as 'bpas' and prints as
  // 1651532147 ('bpas'). Any byte outside printable ASCII, such as the zero high bytes of small
  // ids, leaves plain decimal.
  for (int shift = 24; shift >= 0; shift -= 8)
  {
    const char c = static_cast<char>((id >> shift) & 0xFF);
    if (c < 0x20 || c > 0x7E)
    {
      return text;
    }
    code += c;
  }
  return text + " ('" + code + "')";
}

std::string ParamFlagsText(int32 flags)
{
  static const struct
  {
    int32 flag;
    const char* name;
  } kNames[] = {{ParameterInfo::kCanAutomate, "automate"},    {ParameterInfo::kIsReadOnly, "read-only"},
                {ParameterInfo::kIsWrapAround, "wrap"},       {ParameterInfo::kIsList, "list"},
                {ParameterInfo::kIsProgramChange, "program"}, {ParameterInfo::kIsBypass, "bypass"}};
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(flags));
  std::string text = hex;
  std::string names;
  for (const auto& n : kNames)
  {
    if (flags & n.flag)
    {
      // Flag bits without a name appear only in the hex part.
      names += names.empty() ? "" : ",";
      names += n.name;
    }
  }
  return names.empty() ? text : text + " (" + names + ")";
}

std::string CidText(const char8* cid)
{
  // Room for 32 characters and the terminator.
  char8 text[33];
  Uid::ToWordString(cid, text);
  return text;
}

bool ParseParamId(const std::string& text, ParamID& id)
{
  // A leading digit sends four characters to decimal, so 1234 is the number 1234 while abcd is a
  // code.
  const bool code = text.size() == 4 && !(text[0] >= '0' && text[0] <= '9') &&
                    std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
  if (code)
  {
    id = 0;
    for (char c : text)
    {
      id = (id << 8) | static_cast<unsigned char>(c);
    }
    return true;
  }
  long long value = 0;
  // Decimal ids must fit in 32 bits.
  if (!ParseWhole(text, 0, 0xFFFFFFFFll, value)) return false;
  id = static_cast<ParamID>(value);
  return true;
}

}  // namespace qohost

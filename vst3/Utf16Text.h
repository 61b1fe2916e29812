#pragma once

#include "platform/vst3sdk/VstStrings.h"

// An 8-bit text as UTF-16, one unit per byte, cut to 127 units: for the SDK's
// objects, which copy the texts they are given.
class Utf16Text
{
public:
  explicit Utf16Text(const char* text) { Vst::Str8ToStr16(mText, text); }
  operator const Vst::TChar*() const { return mText; }

private:
  Vst::String128 mText;
};

#pragma once

#include <cstddef>

// Copies text into a field of outSize characters, cut to fit and always
// terminated; a null text gives the empty text.
void CopyTextToField(char* out, int outSize, const char* text);

// Copies at most length bytes of text into a field of outSize characters,
// always terminated. A text too long for the field is cut before the UTF-8
// character that would not fit whole.
void CopyUtf8ToField(char* out, int outSize, const char* text, size_t length);

#pragma once

#include <cstdint>

class CoreString;

// Decodes standard base64 into out, storing at most capacity bytes; the
// first character outside the 64-letter alphabet ("=", blanks, line ends)
// ends the text. Returns the number of bytes written; a null text is empty.
int32_t DecodeBase64(const char* text, uint8_t* out, int32_t capacity);

// Standard base64 of n bytes, padded with "=" to a multiple of four characters.
void EncodeBase64(const uint8_t* bytes, int32_t n, CoreString* text);

#pragma once

// Copies text into a field of outSize characters, cut to fit and always
// terminated; a null text gives the empty text.
void CopyTextToField(char* out, int outSize, const char* text);

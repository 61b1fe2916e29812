#pragma once

// Reads the number at the start of a typed text: optional blanks, an optional
// sign, digits with an optional fraction, an optional exponent; what follows
// the number is ignored. A text that does not start with such a number reads
// as 0, so "nan", "inf" and hexadecimal never parse. The decimal point is '.'
// whatever the locale. A number too large for a double reads as an infinity
// of its sign (callers clamp it to a range), one too small as 0.
double ReadDecimalText(const char* text);

#include "graphics/DecimalText.h"

#include <cstdlib>
#include <limits>
#include <string>

namespace {

// Past these powers of ten a value reads as an infinity or as 0 whatever its
// digits; between them the C library rounds it.
constexpr long long kAboveLargest = 310;
constexpr long long kBelowSmallest = -325;
// An exponent this large decides the result whatever digits the text holds.
constexpr long long kExponentLimit = 1000000000;

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// Keeps the significant digits: leading zeros add nothing to the integer.
void AddDigit(std::string* digits, char c)
{
  if (!digits->empty() || c != '0') digits->push_back(c);
}

}  // namespace

double ReadDecimalText(const char* text)
{
  if (!text) return 0.0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;

  // The value is the integer of these digits times ten to the scale.
  std::string digits;
  long long scale = 0;
  bool anyDigit = false;
  for (; IsDigit(*p); ++p)
  {
    anyDigit = true;
    AddDigit(&digits, *p);
  }
  if (*p == '.')
  {
    for (++p; IsDigit(*p); ++p)
    {
      anyDigit = true;
      AddDigit(&digits, *p);
      --scale;
    }
  }
  if (!anyDigit) return 0.0;

  if (*p == 'e' || *p == 'E')
  {
    const char* q = p + 1;
    const bool negativeExponent = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    long long exponent = 0;
    for (; IsDigit(*q); ++q)
    {
      if (exponent < kExponentLimit) exponent = exponent * 10 + (*q - '0');
    }
    scale += negativeExponent ? -exponent : exponent;
  }

  while (!digits.empty() && digits.back() == '0')
  {
    digits.pop_back();
    ++scale;
  }
  double value = 0.0;
  const long long magnitude = static_cast<long long>(digits.size()) + scale;
  if (digits.empty() || magnitude < kBelowSmallest)
    value = 0.0;
  else if (magnitude > kAboveLargest)
    value = std::numeric_limits<double>::infinity();
  else
  {
    // The C library rounds correctly; a text without a decimal point reads
    // the same in every locale.
    digits += 'e' + std::to_string(scale);
    value = std::strtod(digits.c_str(), nullptr);
  }
  return negative ? -value : value;
}

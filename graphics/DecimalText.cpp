#include "graphics/DecimalText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

}  // namespace

double ReadDecimalText(const char* text)
{
  if (!text) return 0.0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;

  // The decimal position of the first significant digit, to tell an
  // overflow from an underflow when the value does not fit.
  const char* const start = p;
  long magnitude = 0;
  bool significant = false;
  bool anyDigit = false;
  for (; IsDigit(*p); ++p)
  {
    anyDigit = true;
    significant = significant || *p != '0';
    if (significant) ++magnitude;
  }
  if (*p == '.')
  {
    for (++p; IsDigit(*p); ++p)
    {
      anyDigit = true;
      if (!significant && *p == '0') --magnitude;
      significant = significant || *p != '0';
    }
  }
  if (!anyDigit) return 0.0;

  if (*p == 'e' || *p == 'E')
  {
    const char* q = p + 1;
    const bool negativeExponent = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    if (IsDigit(*q))
    {
      long exponent = 0;
      for (; IsDigit(*q); ++q)
      {
        if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
      }
      magnitude += negativeExponent ? -exponent : exponent;
      p = q;
    }
  }

  double value = 0.0;
  const std::from_chars_result result = std::from_chars(start, p, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range)
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  else if (result.ec != std::errc() || result.ptr != p)
    value = 0.0;
  return negative ? -value : value;
}

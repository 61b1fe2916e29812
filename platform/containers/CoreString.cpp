/*
 * Keeps text in a byte buffer sized to length plus terminator, so empty text holds no bytes and
 * Get falls back to a literal; Set clears then appends, and edits shrink through SetLen.
 */
#include "platform/containers/CoreString.h"

#include <cstring>

namespace {
// Caps the strlen at maxLength when positive, and at 0x7ffffffe so length plus terminator still
// fits an int.
int BoundedLength(const char* text, int maxLength)
{
  if (!text) return 0;
  const size_t n = std::strlen(text);
  if (maxLength > 0 && n > static_cast<size_t>(maxLength)) return maxLength;
  return n > 0x7ffffffe ? 0x7ffffffe : static_cast<int>(n);
}
}  // namespace

CoreString::CoreString(const char* text) : mBuffer(128)
{
  Set(text);
}

const char* CoreString::Get() const
{
  const char* text = static_cast<const char*>(mBuffer.Get());
  return text ? text : "";
}

int CoreString::GetLength() const
{
  return mBuffer.GetSize() > 0 ? mBuffer.GetSize() - 1 : 0;
}

void CoreString::Set(const char* text, int maxLength)
{
  mBuffer.Resize(0);
  Append(text, maxLength);
}

void CoreString::Append(const char* text, int maxLength)
{
  const int add = BoundedLength(text, maxLength);
  if (add == 0) return;
  const int old = GetLength();
  // An append whose total plus terminator would pass INT32_MAX is dropped and the old text stays.
  if (old > 0x7ffffffe - add) return;
  char* data = static_cast<char*>(mBuffer.Resize(old + add + 1));
  if (!data) return;
  std::memmove(data + old, text, static_cast<size_t>(add));
  data[old + add] = '\0';
}

void CoreString::SetLen(int length)
{
  if (length < 0) length = 0;
  if (length >= GetLength()) return;
  if (length == 0)
  {
    mBuffer.Resize(0);
    return;
  }
  char* data = static_cast<char*>(mBuffer.Resize(length + 1));
  data[length] = '\0';
}

void CoreString::DeleteSub(int position, int count)
{
  const int length = GetLength();
  if (position < 0 || position >= length || count <= 0) return;
  if (count > length - position) count = length - position;
  char* data = static_cast<char*>(mBuffer.Get());
  // Moves the tail with its terminator (the +1): length 5, position 1, count 2 moves 3 bytes.
  std::memmove(data + position, data + position + count, static_cast<size_t>(length - position - count + 1));
  SetLen(length - count);
}

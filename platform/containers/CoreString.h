#pragma once

#include "platform/containers/CoreHeapBuf.h"

// Growable zero-terminated text. Get() gives "" while the text is empty.
class CoreString
{
public:
  explicit CoreString(const char* text = nullptr);

  const char* Get() const;
  int GetLength() const;

  // maxLength > 0 takes at most that many characters of text; null is "".
  void Set(const char* text, int maxLength = 0);
  void Append(const char* text, int maxLength = 0);

  // Keeps the first length characters; a longer length changes nothing.
  void SetLen(int length);
  // Removes count characters from position on; what lies outside the text is ignored.
  void DeleteSub(int position, int count);

private:
  CoreHeapBuf mBuffer;
};

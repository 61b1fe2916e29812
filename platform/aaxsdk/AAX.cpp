/*
 * Maps a channel count from 1 to 8 to its stem format through a lookup table, and gives none for
 * any other count.
 */
#include "platform/aaxsdk/AAX.h"

int32_t AAX_StemFormatForChannels(int32_t channels)
{
  static const int32_t kFormats[] = {0x1, 0x10002, 0x20003, 0x40004, 0x50005, 0x60006, 0x80007, 0xC0008};
  if (channels < 1 || channels > 8) return AAX_eStemFormat_None;
  return kFormats[channels - 1];
}

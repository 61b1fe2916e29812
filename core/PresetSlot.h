#pragma once

#include "core/ChunkBuffer.h"
#include "platform/containers/CorePtrList.h"

#include <cstddef>

// Room for a preset name and its end.
constexpr int kPresetNameSize = 256;

// One preset: whether it holds one, its name and its state as
// PlugBase::WriteState wrote it.
struct PresetSlot
{
  PresetSlot();
  // Names longer than 255 bytes are cut without splitting a UTF-8 character.
  void SetName(const char* name);
  void SetName(const char* name, size_t length);

  bool mInUse = false;
  char mPresetName[kPresetNameSize];
  ChunkBuffer mChunk;
};

// The first slot not in use, or null.
PresetSlot* FirstUnusedPreset(const CorePtrList<PresetSlot>* presets);

// "user preset N", N one more than the slots whose name contains
// "user preset"; text holds kPresetNameSize characters.
void NextUserPresetName(const CorePtrList<PresetSlot>* presets, char* text);

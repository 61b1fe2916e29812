/*
 * Names preset slots through CopyUtf8ToField, so each name fits its field whole. It also finds the
 * first slot not in use, and builds the next user preset name from a count of the slots whose name
 * holds the base text.
 */
#include "core/PresetSlot.h"

#include "core/TextCopy.h"

#include <cstdio>
#include <cstring>

PresetSlot::PresetSlot()
{
  SetName("empty");
}

void PresetSlot::SetName(const char* name)
{
  SetName(name, name ? std::strlen(name) : 0);
}

void PresetSlot::SetName(const char* name, size_t length)
{
  CopyUtf8ToField(mPresetName, kPresetNameSize, name, length);
}

PresetSlot* FirstUnusedPreset(const CorePtrList<PresetSlot>* presets)
{
  for (int i = 0; i < presets->GetSize(); ++i)
  {
    if (!presets->Get(i)->mInUse) return presets->Get(i);
  }
  return nullptr;
}

void NextUserPresetName(const CorePtrList<PresetSlot>* presets, char* text)
{
  static const char kUserPreset[] = "user preset";
  int count = 0;
  for (int i = 0; i < presets->GetSize(); ++i)
  {
    // A name counts wherever it contains the text, so "my user preset" counts too; two matches
    // give "user preset 3".
    if (std::strstr(presets->Get(i)->mPresetName, kUserPreset)) ++count;
  }
  std::snprintf(text, kPresetNameSize, "%s %d", kUserPreset, count + 1);
}

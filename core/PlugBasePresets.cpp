// Parameter state, preset slots, the preset list and preset source text.
#include "core/PlugBase.h"

#include "core/Base64.h"
#include "core/Trace.h"
#include "core/Utf8File.h"
#include "platform/containers/CoreString.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Stored values come from hosts and files: not-a-number is ignored, anything
// else, infinities included, is pulled into the range.
void SetPlainValueFromState(IParam* param, double value)
{
  // Range 0 to 1: 1.7 becomes 1, minus infinity becomes 0, not-a-number keeps the old value.
  if (std::isnan(value)) return;
  if (value < param->mLowerBound)
    param->mPlainValue = param->mLowerBound;
  else
    param->mPlainValue = value < param->mUpperBound ? value : param->mUpperBound;
}

// Float32 of a value, infinite when it lies beyond the float32 range.
float ToFloat32(double value)
{
  // The largest finite float32; converting a double beyond it to float is undefined in C++, hence
  // the infinities.
  if (value > 3.4028234663852886e38) return INFINITY;
  if (value < -3.4028234663852886e38) return -INFINITY;
  return static_cast<float>(value);
}

bool TakesIntValue(const IParam* param)
{
  // These types travel through varargs as int; the rest as double, and va_arg must read the
  // matching type.
  return param->mParamType == BoolParam || param->mParamType == IntParam || param->mParamType == EnumParam;
}

// Declared with the printf format attribute so GCC and Clang check the arguments.
void AppendFormat(std::string* text, const char* format, ...)
#if defined(__GNUC__)
  __attribute__((format(printf, 2, 3)))
#endif
  ;

void AppendFormat(std::string* text, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  va_list measure;
  // The first vsnprintf consumes its va_list, so it works on a copy and the original stays for the
  // second call.
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // A zero or negative length appends nothing.
  if (length > 0)
  {
    const size_t old = text->size();
    // One extra byte for the zero vsnprintf writes; the next resize trims it.
    text->resize(old + static_cast<size_t>(length) + 1);
    std::vsnprintf(&(*text)[old], static_cast<size_t>(length) + 1, format, args);
    text->resize(old + static_cast<size_t>(length));
  }
  va_end(args);
}

// The base64 of a slot's state and its size, closing a MakePresetFromBlob line.
void AppendBlobSource(std::string* text, const PresetSlot* slot)
{
  CoreString encoded;
  EncodeBase64(slot->mChunk.Data(), slot->mChunk.Size(), &encoded);
  // Closes the string literal, adds the size and ends the statement.
  AppendFormat(text, "%s\", %i);\n", encoded.Get(), static_cast<int>(slot->mChunk.Size()));
}

void WriteTextFile(const char* path, const std::string& text)
{
  // A null path or a failed open writes nothing, silently.
  if (!path) return;
  FILE* file = OpenUtf8File(path, "w");
  if (!file) return;
  std::fputs(text.c_str(), file);
  std::fclose(file);
}
}  // namespace

// State is one double plain value per parameter.
bool PlugBase::WriteState(ChunkBuffer* chunk)
{
  return SerializeParamValues(chunk);
}

int32_t PlugBase::ReadState(const ChunkBuffer* chunk, int32_t startPos)
{
  return UnserializeParams(chunk, startPos);
}

bool PlugBase::HoldsState(int64_t dataSize, int32_t firstValue) const
{
  // 64-bit arithmetic; 4 parameters starting at value 1 need 40 bytes.
  return firstValue >= 0 && (static_cast<int64_t>(firstValue) + ParamCount()) * 8 <= dataSize;
}

bool PlugBase::StateMatches(const uint8_t* data, int64_t dataSize, int32_t firstValue)
{
  const int32_t n = ParamCount();
  if (!HoldsState(dataSize, firstValue) || (n > 0 && !data)) return false;
  for (int32_t i = 0; i < n; ++i)
  {
    double stored;
    // memcpy because data + offset need not be aligned for a double.
    std::memcpy(&stored, data + (static_cast<size_t>(firstValue) + static_cast<size_t>(i)) * 8, sizeof(stored));
    const float difference = ToFloat32(Param(i)->mPlainValue) - ToFloat32(stored);
    // Compared at float32 precision; written as !(x < 1e-5) so a not-a-number difference counts as
    // a mismatch.
    if (!(std::fabs(static_cast<double>(difference)) < 1e-5)) return false;
  }
  return true;
}

bool PlugBase::SerializeParamValues(ChunkBuffer* chunk)
{
  CoreMutexLock lock(&mPlugLock);
  bool ok = true;
  // Appends to chunk and stops at the first failed Put.
  for (int32_t i = 0; i < ParamCount() && ok; ++i)
  {
    const double value = Param(i)->mPlainValue;
    ok = chunk->Put(&value) > 0;
  }
  return ok;
}

int32_t PlugBase::UnserializeParams(const ChunkBuffer* chunk, int32_t startPos)
{
  CoreMutexLock lock(&mPlugLock);
  int32_t pos = startPos;
  // Stops after the first failed read, so parameters after that one keep their values.
  for (int32_t i = 0; i < ParamCount() && pos >= 0; ++i)
  {
    IParam* param = Param(i);
    WriteTrace(QO_TRACE_NAME("PlugBase::UnserializeParams", "UnserializeParams"), 932, "%d %s %f", static_cast<int>(i),
               param->Name(), static_cast<double>(param->mPlainValue));
    // Where the data runs out the parameter takes 0, pulled into its range.
    double value = 0.0;
    pos = chunk->Get(&value, pos);
    SetPlainValueFromState(param, value);
  }
  // Every parameter is reported changed, even when reading stopped early.
  for (int32_t i = 0; i < ParamCount(); ++i) ParamChanged(i, true);
  return pos;
}

PresetSlot* PlugBase::TakeFreeSlot(const char* name)
{
  // Returns null when every slot is in use.
  PresetSlot* slot = FirstUnusedPreset(&mPresetSlots);
  if (!slot) return nullptr;
  slot->mInUse = true;
  slot->SetName(name);
  // A slot freed by a preset list may still hold an old state.
  slot->mChunk.Clear();
  return slot;
}

void PlugBase::AddCurrentStatePresets(const char* name, int32_t count)
{
  CoreMutexLock lock(&mPlugLock);
  // Once no free slot is left, the rest of count adds nothing.
  for (int32_t i = 0; i < count; ++i)
  {
    if (PresetSlot* slot = TakeFreeSlot(name ? name : "Empty")) WriteState(&slot->mChunk);
  }
}

void PlugBase::MakePresetFromBlob(const char* name, const char* base64Text, int32_t chunkSize)
{
  CoreMutexLock lock(&mPlugLock);
  PresetSlot* slot = TakeFreeSlot(name);
  if (!slot || chunkSize <= 0 || !slot->mChunk.Resize(chunkSize)) return;
  // Bytes beyond the decoded ones stay zero.
  std::memset(slot->mChunk.Data(), 0, static_cast<size_t>(chunkSize));
  DecodeBase64(base64Text, slot->mChunk.Data(), chunkSize);
}

void PlugBase::AddPresetFromChunk(const char* name, const ChunkBuffer* chunk)
{
  CoreMutexLock lock(&mPlugLock);
  if (PresetSlot* slot = TakeFreeSlot(name)) slot->mChunk.PutChunk(chunk);
}

// Callers pass exactly ParamCount values in order, int for bool, int and enum parameters and
// double otherwise: (double, bool) takes ("x", 0.5, 1).
void PlugBase::AddPresetFromValues(const char* name, ...)
{
  CoreMutexLock lock(&mPlugLock);
  PresetSlot* slot = TakeFreeSlot(name);
  if (!slot) return;
  va_list args;
  va_start(args, name);
  for (int32_t i = 0; i < ParamCount(); ++i)
  {
    const double value = TakesIntValue(Param(i)) ? va_arg(args, int) : va_arg(args, double);
    slot->mChunk.Put(&value);
  }
  va_end(args);
}

void PlugBase::MakePresetFromNamedParams(const char* name, int32_t nPairs, ...)
{
  CoreMutexLock lock(&mPlugLock);
  PresetSlot* slot = TakeFreeSlot(name);
  if (!slot) return;
  // Parameters no pair names keep their current values.
  const double kUnset = 9.999e-8;
  std::vector<double> values(static_cast<size_t>(ParamCount()), kUnset);
  va_list args;
  va_start(args, nPairs);
  for (int32_t pair = 0; pair < nPairs; ++pair)
  {
    const int32_t paramIdx = va_arg(args, int);
    const IParam* param = Param(paramIdx);
    // The value's type follows the parameter at paramIdx; an index with no parameter is read as
    // double and dropped.
    const double value = param && TakesIntValue(param) ? va_arg(args, int) : va_arg(args, double);
    if (param) values[static_cast<size_t>(paramIdx)] = value;
  }
  va_end(args);
  for (int32_t i = 0; i < ParamCount(); ++i)
  {
    double value = values[static_cast<size_t>(i)];
    if (value == kUnset) value = Param(i)->mPlainValue;
    slot->mChunk.Put(&value);
  }
}

void PlugBase::FillUnusedPresets()
{
  CoreMutexLock lock(&mPlugLock);
  while (PresetSlot* slot = TakeFreeSlot("Empty")) WriteState(&slot->mChunk);
}

void PlugBase::RemoveUnusedPresets()
{
  CoreMutexLock lock(&mPlugLock);
  // Walks backwards so a deletion does not shift indices still to visit.
  for (int32_t i = PresetCount() - 1; i >= 0; --i)
  {
    if (!mPresetSlots.Get(i)->mInUse) mPresetSlots.Delete(i, true);
  }
}

bool PlugBase::ApplyPreset(int32_t idx)
{
  CoreMutexLock lock(&mPlugLock);
  PresetSlot* slot = mPresetSlots.Get(idx);
  if (!slot) return false;
  // A used slot loads its state; an unused one captures the live values under the next user preset
  // name.
  if (slot->mInUse)
  {
    if (ReadState(&slot->mChunk, 0) <= 0) return false;
  }
  else
  {
    char name[kPresetNameSize];
    NextUserPresetName(&mPresetSlots, name);
    slot->mInUse = true;
    slot->SetName(name);
    slot->mChunk.Clear();
    if (!WriteState(&slot->mChunk)) return false;
  }
  mCurrentPreset = idx;
  PresetApplied();
  RefreshParamControls();
  return true;
}

bool PlugBase::ApplyPresetByName(const char* name)
{
  if (!name || !*name) return false;
  CoreMutexLock lock(&mPlugLock);
  for (int32_t i = 0; i < PresetCount(); ++i)
  {
    // The first exact match wins.
    if (std::strcmp(mPresetSlots.Get(i)->mPresetName, name) == 0) return ApplyPreset(i);
  }
  return false;
}

const char* PlugBase::PresetName(int32_t idx) const
{
  const PresetSlot* slot = mPresetSlots.Get(idx);
  // An index with no slot gives an empty name.
  return slot ? slot->mPresetName : "";
}

void PlugBase::ModifyCurrentPreset(const char* name)
{
  CoreMutexLock lock(&mPlugLock);
  PresetSlot* slot = mPresetSlots.Get(mCurrentPreset);
  if (!slot) return;
  // The slot's state is replaced with the live values; the name changes only when a non-empty one
  // is given.
  slot->mChunk.Clear();
  WriteTrace(QO_TRACE_NAME("PlugBase::ModifyCurrentPreset", "ModifyCurrentPreset"), 838, "%d %s",
             static_cast<int>(mCurrentPreset), slot->mPresetName);
  WriteState(&slot->mChunk);
  if (name && *name) slot->SetName(name);
}

bool PlugBase::SerializePresets(ChunkBuffer* chunk)
{
  CoreMutexLock lock(&mPlugLock);
  bool ok = true;
  for (int32_t i = 0; i < PresetCount() && ok; ++i)
  {
    const PresetSlot* slot = mPresetSlots.Get(i);
    // Per slot: name string, one use byte, then the state only for used slots, the order
    // UnserializePresets reads.
    chunk->PutStr(slot->mPresetName);
    WriteTrace(QO_TRACE_NAME("PlugBase::SerializePresets", "SerializePresets"), 859, "%d %s", static_cast<int>(i),
               slot->mPresetName);
    const uint8_t inUse = slot->mInUse ? 1 : 0;
    chunk->Put(&inUse);
    if (slot->mInUse) ok = chunk->PutChunk(&slot->mChunk) > 0;
  }
  return ok;
}

int32_t PlugBase::UnserializePresets(const ChunkBuffer* chunk, int32_t startPos)
{
  CoreMutexLock lock(&mPlugLock);
  int32_t pos = startPos;
  for (int32_t i = 0; i < PresetCount() && pos >= 0; ++i)
  {
    PresetSlot* slot = mPresetSlots.Get(i);
    CoreString name;
    const int32_t end = chunk->GetStr(&name, pos);
    // A name field that cannot be read keeps the slot's name.
    if (end >= 0) slot->SetName(name.Get(), static_cast<size_t>(name.GetLength()));
    WriteTrace(QO_TRACE_NAME("PlugBase::UnserializePresets", "UnserializePresets"), 881, "%d %s", static_cast<int>(i),
               slot->mPresetName);
    uint8_t inUse = 0;
    // A failed name read gives a negative end, so this read fails too and the loop stops.
    pos = chunk->Get(&inUse, end);
    // An unreadable flag leaves the slot's flag as it was.
    if (pos >= 0) slot->mInUse = inUse != 0;
    if (slot->mInUse)
    {
      // Loads the slot's values into the live parameters, then copies them back, clamped, as the
      // slot's state.
      pos = ReadState(chunk, pos);
      if (pos > 0)
      {
        slot->mChunk.Clear();
        WriteState(&slot->mChunk);
      }
    }
  }
  // Reloads the current slot, undoing the live changes the loop made.
  ApplyPreset(mCurrentPreset);
  return pos;
}

void PlugBase::WriteNamedParamsSource(const char* path, const char** paramIdNames)
{
  std::string text;
  {
    // Text is built under the lock; the file is written after it is released.
    CoreMutexLock lock(&mPlugLock);
    AppendFormat(&text, "  MakePresetFromNamedParams(\"name\", %d", static_cast<int>(ParamCount()));
    for (int32_t i = 0; i < ParamCount(); ++i)
    {
      const IParam* param = Param(i);
      const double value = param->mPlainValue;
      const char* idName = paramIdNames && paramIdNames[i] ? paramIdNames[i] : "";
      AppendFormat(&text, ",\n    %s, ", idName);
      // Printed to match what MakePresetFromNamedParams reads back: truncated ints for enum and
      // int, true/false at 0.5 for bool (read as int), six decimals otherwise.
      if (param->mParamType == EnumParam || param->mParamType == IntParam)
        AppendFormat(&text, "%d", static_cast<int>(TruncateToInt32(value)));
      else if (param->mParamType == BoolParam)
        text += value >= 0.5 ? "true" : "false";
      else
        AppendFormat(&text, "%.6f", value);
    }
    text += ");\n";
  }
  WriteTextFile(path, text);
}

void PlugBase::WriteCurrentPresetBlobSource(const char* path)
{
  std::string text;
  {
    CoreMutexLock lock(&mPlugLock);
    const PresetSlot* slot = mPresetSlots.Get(mCurrentPreset);
    // Without a current slot no file is written.
    if (!slot) return;
    text = "MakePresetFromBlob(\"name\", \"";
    AppendBlobSource(&text, slot);
  }
  WriteTextFile(path, text);
}

void PlugBase::WriteAllPresetBlobsSource(const char* path)
{
  std::string text;
  {
    CoreMutexLock lock(&mPlugLock);
    // One line per slot, used or not.
    for (int32_t i = 0; i < PresetCount(); ++i)
    {
      const PresetSlot* slot = mPresetSlots.Get(i);
      AppendFormat(&text, "MakePresetFromBlob(\"%s\", \"", slot->mPresetName);
      AppendBlobSource(&text, slot);
    }
  }
  WriteTextFile(path, text);
}

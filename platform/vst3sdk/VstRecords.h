/*
 * Declares the VST 3 type aliases, enum constants, class and platform strings, speaker
 * arrangements and the plain records that cross the interface, so that their bytes match what a
 * host expects. The records hold only data: hosts and the module fill and read them field by
 * field, and a separate field picks the live member of the event payload and bus-buffer unions.
 * The static asserts at the end fix each record's size and its key offsets. A change in field
 * order or packing then stops the build instead of shifting bytes at run time.
 */
#pragma once
// Records and constants of the VST 3 binary interface. Windows packs them to 16
// bytes (x64) or 8 bytes (x86); elsewhere natural alignment. Sizes are asserted below.

#include <cstddef>

#include "platform/vst3sdk/VstBase.h"

namespace Vst {

// Declared only, because ProcessData holds pointers to these interfaces.
class IParameterChanges;
class IEventList;

using ParamID = uint32;
using ParamValue = double;
using UnitID = int32;
using ProgramListID = int32;
using SpeakerArrangement = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using TSamples = int64;
using SampleRate = double;
using Sample32 = float;
using Sample64 = double;
using CString = const char8*;

enum : int32
{
  kRootUnitId = 0,
  kNoParentUnitId = -1,
  kNoProgramListId = -1
};
enum MediaTypes : int32
{
  kAudio = 0,
  kEvent = 1
};
enum BusDirections : int32
{
  kInput = 0,
  kOutput = 1
};
enum BusTypes : int32
{
  kMain = 0,
  kAux = 1
};
enum SymbolicSampleSizes : int32
{
  kSample32 = 0,
  kSample64 = 1
};
enum ProcessModes : int32
{
  kRealtime = 0,
  kPrefetch = 1,
  kOffline = 2
};
enum RestartFlags : int32
{
  kLatencyChanged = 8
};
enum : uint32
{
  kNoTail = 0
};
enum : int32
{
  kManyInstances = 0x7FFFFFFF
};
enum ComponentFlags : uint32
{
  kDistributable = 1,
  kSimpleModeSupported = 2
};

constexpr CString kVstAudioEffectClass = "Audio Module Class";
constexpr CString kVstVersionString = "VST 3.5.2";
constexpr CString kEditorViewType = "editor";
constexpr CString kPlatformTypeHWND = "HWND";
constexpr CString kPlatformTypeNSView = "NSView";
constexpr CString kPlatformTypeHIView = "HIView";
constexpr CString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

namespace SpeakerArr {
constexpr SpeakerArrangement kEmpty = 0;
constexpr SpeakerArrangement kMono = 0x80000;
constexpr SpeakerArrangement kStereo = 0x3;
constexpr SpeakerArrangement k30Music = 0x103;
constexpr SpeakerArrangement kBFormat = 0xF00000;
constexpr SpeakerArrangement k50 = 0x37;
constexpr SpeakerArrangement k51 = 0x3F;
}  // namespace SpeakerArr

// Channel count of an arrangement: one channel per speaker bit.
constexpr int32 ChannelCount(SpeakerArrangement arr)
{
  int32 n = 0;
  // Each pass clears the lowest set bit with arr & (arr - 1), so the loop runs once per set bit.
  // 0b1011 becomes 0b1010, then 0b1000, then 0, which gives 3; kEmpty gives 0.
  for (; arr; arr &= arr - 1)
  {
    ++n;
  }
  return n;
}

#if defined(_WIN32)
#if defined(_WIN64)
#pragma pack(push, 16)
#else
#pragma pack(push, 8)
#endif
#endif

// The text fields need no padding between them: 64 + 256 + 128 + 4 gives the asserted 452 bytes.
struct PFactoryInfo
{
  enum FactoryFlags : int32
  {
    kNoFlags = 0,
    kClassesDiscardable = 1,
    kComponentNonDiscardable = 8,
    kUnicode = 16
  };
  char8 vendor[64];
  char8 url[256];
  char8 email[128];
  int32 flags;
};

struct PClassInfo
{
  TUID cid;
  int32 cardinality;
  char8 category[32];
  char8 name[64];
};

struct PClassInfo2
{
  TUID cid;
  int32 cardinality;
  char8 category[32];
  char8 name[64];
  uint32 classFlags;
  char8 subCategories[128];
  char8 vendor[64];
  char8 version[64];
  char8 sdkVersion[64];
};

// Same layout as PClassInfo2, except that name, vendor, version and sdkVersion are UTF-16. Each of
// those four fields takes 128 bytes instead of 64, so 440 grows by 4 x 64 to the asserted 696.
struct PClassInfoW
{
  TUID cid;
  int32 cardinality;
  char8 category[32];
  char16 name[64];
  uint32 classFlags;
  char8 subCategories[128];
  char16 vendor[64];
  char16 version[64];
  char16 sdkVersion[64];
};

// The three int32 fields end at byte 12, so the 8-byte alignment of sampleRate puts it at 16 and
// makes the record 24 bytes.
struct ProcessSetup
{
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

// numChannels is followed by 4 bytes of padding, so silenceFlags sits at 8 and the pointer union
// at 16.
struct AudioBusBuffers
{
  int32 numChannels;
  uint64 silenceFlags;
  union
  {
    // The symbolicSampleSize of the process data picks the live pointer: kSample32 reads
    // channelBuffers32 and kSample64 reads channelBuffers64.
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};

struct Chord
{
  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};

struct FrameRate
{
  uint32 framesPerSecond;
  uint32 flags;
};

struct ProcessContext
{
  enum StatesAndFlags : uint32
  {
    kPlaying = 1 << 1,
    kCycleActive = 1 << 2,
    kRecording = 1 << 3,
    kProjectTimeMusicValid = 1 << 9,
    kTempoValid = 1 << 10,
    kBarPositionValid = 1 << 11,
    kCycleValid = 1 << 12,
    kTimeSigValid = 1 << 13,
  };
  // Bits of StatesAndFlags. A Valid bit says whether its matching field holds a value; for
  // example, tempo counts only when kTempoValid is set.
  uint32 state;
  double sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;
  TSamples continousTimeSamples;
  double projectTimeMusic;
  double barPositionMusic;
  double cycleStartMusic;
  double cycleEndMusic;
  double tempo;
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  // Chord is two uint8 and an int16, 4 bytes in all, so placed at 88 it ends at 92, where
  // smpteOffsetSubframes begins.
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};

// The five int32 fields take 20 bytes. On 64-bit the pointers align to 8, so they start at 24 and
// seven of them end at 80. On 32-bit they start at 20 and end at 48.
struct ProcessData
{
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};

struct BusInfo
{
  enum BusFlags : uint32
  {
    kDefaultActive = 1
  };
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;
};

struct RoutingInfo
{
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};

struct ParameterInfo
{
  enum ParameterFlags : int32
  {
    kNoFlags = 0,
    kCanAutomate = 1,
    kIsReadOnly = 2,
    kIsWrapAround = 4,
    kIsList = 8,
    kIsProgramChange = 0x8000,
    kIsBypass = 0x10000,
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  int32 stepCount;
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
};

struct UnitInfo
{
  UnitID id;
  UnitID parentUnitId;
  String128 name;
  ProgramListID programListId;
};

struct ProgramListInfo
{
  ProgramListID id;
  String128 name;
  int32 programCount;
};

struct ViewRect
{
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
  // Sizes come from the edges: left 10 and right 110 give 100. Reversed edges give a negative
  // result.
  int32 getWidth() const { return right - left; }
  int32 getHeight() const { return bottom - top; }
};

struct NoteOnEvent
{
  int16 channel;
  int16 pitch;
  float tuning;
  float velocity;
  int32 length;
  int32 noteId;
};

struct NoteOffEvent
{
  int16 channel;
  int16 pitch;
  float velocity;
  int32 noteId;
  float tuning;
};

// The largest event kind, which this module never reads; it sets the union's size.
struct NoteExpressionTextEvent
{
  uint32 typeId;
  int32 noteId;
  uint32 textLen;
  const char16* text;
};

// type selects the live union member: kNoteOnEvent reads noteOn and kNoteOffEvent reads noteOff.
struct Event
{
  enum EventTypes : uint16
  {
    kNoteOnEvent = 0,
    kNoteOffEvent = 1
  };
  int32 busIndex;
  int32 sampleOffset;
  double ppqPosition;
  uint16 flags;
  uint16 type;
  union
  {
    NoteOnEvent noteOn;
    NoteOffEvent noteOff;
    // On 64-bit the pointer inside this member needs 8-byte alignment, so the union starts at 24
    // and holds 24 bytes, making Event 48 bytes. On 32-bit the member is 16 bytes, less than
    // NoteOnEvent's 20, so the union starts at 20 and Event is 40 bytes.
    NoteExpressionTextEvent noteExpressionText;
  };
};

#if defined(_WIN32)
#pragma pack(pop)
#endif

// Picks the expected sizes of the records that hold pointers, ProcessData and Event.
constexpr bool kIs32Bit = sizeof(void*) == 4;

// These sizes are plain sums of the field sizes, since these records need no padding. A failing
// assert means the compiler laid the record out differently from the binary interface.
static_assert(sizeof(PFactoryInfo) == 452);
static_assert(sizeof(PClassInfo) == 116);
static_assert(sizeof(PClassInfo2) == 440);
static_assert(sizeof(PClassInfoW) == 696);
static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, silenceFlags) == 8);
static_assert(sizeof(ProcessData) == (kIs32Bit ? 48 : 80));
// state takes 4 bytes, then 4 bytes of padding put sampleRate at 8. Nine 8-byte fields run to 80,
// and the int32, Chord and FrameRate fields that follow end at 108. Padding to 8 bytes makes the
// record 112.
static_assert(sizeof(ProcessContext) == 112);
static_assert(offsetof(ProcessContext, sampleRate) == 8 && offsetof(ProcessContext, projectTimeSamples) == 16);
static_assert(offsetof(ProcessContext, projectTimeMusic) == 40 && offsetof(ProcessContext, barPositionMusic) == 48);
static_assert(offsetof(ProcessContext, cycleStartMusic) == 56 && offsetof(ProcessContext, cycleEndMusic) == 64);
static_assert(offsetof(ProcessContext, tempo) == 72 && offsetof(ProcessContext, timeSigNumerator) == 80);
static_assert(offsetof(ProcessContext, timeSigDenominator) == 84 && offsetof(ProcessContext, chord) == 88);
static_assert(offsetof(ProcessContext, smpteOffsetSubframes) == 92 && offsetof(ProcessContext, frameRate) == 96);
static_assert(offsetof(ProcessContext, samplesToNextClock) == 104);
// String128 takes 256 bytes here: 3 x 4 + 256 + 2 x 4 = 276.
static_assert(sizeof(BusInfo) == 276);
static_assert(sizeof(ParameterInfo) == 792);
// The three 256-byte strings after id end at 772, where stepCount begins. That leaves
// defaultNormalizedValue already 8-aligned at 776, and unitId and flags end the record at 792.
static_assert(offsetof(ParameterInfo, stepCount) == 772 && offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(sizeof(UnitInfo) == 268 && sizeof(ProgramListInfo) == 264);
static_assert(sizeof(NoteOnEvent) == 20 && sizeof(NoteOffEvent) == 16);
static_assert(sizeof(Event) == (kIs32Bit ? 40 : 48));
static_assert(offsetof(Event, type) == 18 && offsetof(Event, noteOn) == (kIs32Bit ? 20 : 24));

}  // namespace Vst

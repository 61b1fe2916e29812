#pragma once
// Types, result codes and records that the module and its host share.

#include <cstddef>
#include <cstdint>

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CFieldIndex = int32_t;
using AAX_CPropertyValue = int32_t;

enum AAX_EError : AAX_Result
{
  AAX_SUCCESS = 0,
  AAX_ERROR_INVALID_PARAMETER_ID = -20001,
  AAX_ERROR_NULL_OBJECT = -20004,
  AAX_ERROR_INVALID_CHUNK_INDEX = -20006,
  AAX_ERROR_INVALID_CHUNK_ID = -20007,
  // Our layer's own: an entry point with nothing to do in it.
  AAX_ERROR_UNSUPPORTED = -20090,
  // Our layer's own: Initialize on an instance or a GUI object that has been initialised.
  AAX_ERROR_INITIALIZED = -20091,
  // Our layer's own: a normalised value that is not a finite number.
  AAX_ERROR_INVALID_VALUE = -20092,
};

// A four-character code: the characters, most significant byte first.
constexpr AAX_CTypeID AAX_FourCC(const char (&code)[5])
{
  return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) | static_cast<uint8_t>(code[3]);
}
constexpr AAX_CTypeID AAX_NoTypeId = AAX_FourCC("none");

// Properties of a component's process procedure.
enum AAX_EProperty : int32_t
{
  AAX_eProperty_ManufacturerID = 11,
  AAX_eProperty_ProductID = 12,
  AAX_eProperty_PlugInID_Native = 13,
  AAX_eProperty_PlugInID_AudioSuite = 14,
  AAX_eProperty_InputStemFormat = 51,
  AAX_eProperty_OutputStemFormat = 52,
  AAX_eProperty_56 = 56,
  AAX_eProperty_60 = 60,
  AAX_eProperty_151 = 151,
};

enum AAX_EMIDINodeType : int32_t
{
  AAX_eMIDINodeType_LocalInput = 0,
  AAX_eMIDINodeType_Global = 2,
  AAX_eMIDINodeType_Transport = 3,
};

enum AAX_EProcPtrID : int32_t
{
  AAX_eProcPtrID_Create_EffectParameters = 0,
  AAX_eProcPtrID_Create_EffectGUI = 1,
};

enum AAX_EParameterType : int32_t
{
  AAX_eParameterType_Discrete = 0,
  AAX_eParameterType_Continuous = 1,
};

constexpr uint32_t AAX_ePlugInCategory_Delay = 16;

// Stem formats: a layout number in the upper 16 bits, the channel count in the lower.
constexpr int32_t AAX_eStemFormat_None = static_cast<int32_t>(0xFF9C0000u);
// The stem format of a channel count from 1 to 8; none for any other count.
int32_t AAX_StemFormatForChannels(int32_t channels);
constexpr int32_t AAX_StemChannelCount(int32_t stemFormat)
{
  return stemFormat & 0xFFFF;
}

struct AAX_Point
{
  float vert;
  float horz;
};

// The chunk record: a 56-byte header, then the data.
struct AAX_SPlugInChunk
{
  int32_t fSize;  // of the data, in bytes
  int32_t fVersion;
  AAX_CTypeID fManufacturerID;
  AAX_CTypeID fProductID;
  AAX_CTypeID fPlugInID;
  AAX_CTypeID fChunkID;
  char fName[32];
  uint8_t fData[1];
};
static_assert(offsetof(AAX_SPlugInChunk, fSize) == 0, "chunk size at 0");
static_assert(offsetof(AAX_SPlugInChunk, fChunkID) == 20, "chunk id at 20");
static_assert(offsetof(AAX_SPlugInChunk, fData) == 56, "chunk data at 56");
constexpr int32_t AAX_kChunkHeaderSize = 56;

// Render-record fields: the i-th pointer of a record.
constexpr AAX_CFieldIndex AAX_kMaxRenderFields = 16;

#pragma once

#include "aax/PlugAAX.h"

#include <cstdint>

constexpr int32_t kAAXMaxAuxOutputs = 16;

// One component of the description, as FillStemSetupDefaults starts it.
struct AAXEffectSetup
{
  bool mWantsGlobalMidi;
  const char* mGlobalMidiNodeName;
  uint32_t mGlobalMidiChannelMask;
  bool mWantsInputMidi;
  const char* mInputMidiNodeName;
  uint32_t mInputMidiChannelMask;
  bool mWantsTransport;
  const char* mTransportNodeName;
  int32_t mMeterCount;
  const uint32_t* mMeterIds;
  int32_t mAuxOutputCount;
  const char* mAuxOutputNames[kAAXMaxAuxOutputs];
  int32_t mAuxOutputFormats[kAAXMaxAuxOutputs];
  int32_t mInputStemFormat;
  int32_t mOutputStemFormat;
  bool mProperty151Flag;
  bool mProperty60Flag;
  AAX_CTypeID mManufacturerId;
  AAX_CTypeID mProductId;
  AAX_CTypeID mNativeTypeId;
  AAX_CTypeID mAudioSuiteTypeId;
  int32_t mProperty56Value;
};

AAXEffectSetup* FillStemSetupDefaults(AAXEffectSetup* setup);

// What the description says of an effect. Names are lines, each ended by "\n".
struct AAXEffectIdentity
{
  const char* mEffectNames;
  const char* mMakerNames;
  const char* mChannelIO;
  const char* mEffectId;
  int32_t mPluginCode;
  int32_t mMakerCode;
  int32_t mVersion;
};

// Describes the effect into the collection: 0, the OR of the failing results,
// or AAX_ERROR_NULL_OBJECT without an effect descriptor.
AAX_Result DescribeAAXEffect(AAX_ICollection* collection, const AAXEffectIdentity& effect);

// Process procedure 0: a new instance's parameters object, or null.
AAX_IEffectParameters* CreateEffectParametersInstance();

/*
 * Builds the host's description of the effect and supplies the render entry point.
 * DescribeAAXEffect reads the newline-separated names and the space-separated channel pairs of an
 * AAXEffectIdentity, fills one AAXEffectSetup per usable pair from FillStemSetupDefaults and hands
 * it to AAX_CPlugParameters::DescribeComponent, then registers the procedures that create the
 * parameters and GUI objects. DescribeComponent registers the render fields laid out in
 * AAXRenderRecord, including 8 bytes that InitPrivateDataField later fills with the instance
 * pointer. RenderCallback reads that pointer back to reach each instance. AAX_CPlugTaperDelegate
 * supplies the power-law mapping for double parameters.
 */
#include "aax/AAXDescription.h"

#include "aax/AAX_CPlugEffectGUI.h"
#include "core/ConsoleOutput.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Sets every field, so an uninitialised stack AAXEffectSetup is fully defined before callers
// change what they need; returns its argument. The defaults ask for no MIDI nodes, transport,
// meters or aux outputs, and leave all four type IDs at AAX_NoTypeId.
AAXEffectSetup* FillStemSetupDefaults(AAXEffectSetup* setup)
{
  setup->mWantsGlobalMidi = false;
  setup->mGlobalMidiNodeName = "GlobalMIDI";
  setup->mGlobalMidiChannelMask = 0xffff;
  setup->mWantsInputMidi = false;
  setup->mInputMidiNodeName = "InputMIDI";
  setup->mInputMidiChannelMask = 0xffff;
  setup->mWantsTransport = false;
  setup->mTransportNodeName = "Transport";
  setup->mMeterCount = 0;
  setup->mMeterIds = nullptr;
  setup->mAuxOutputCount = 0;
  // Every aux slot is set, not just the first mAuxOutputCount, so raising the count later exposes
  // no unset names or formats.
  for (int32_t i = 0; i < kAAXMaxAuxOutputs; ++i)
  {
    setup->mAuxOutputNames[i] = nullptr;
    setup->mAuxOutputFormats[i] = 1;
  }
  setup->mInputStemFormat = 1;
  setup->mOutputStemFormat = 1;
  setup->mProperty151Flag = false;
  setup->mProperty60Flag = true;
  setup->mManufacturerId = AAX_NoTypeId;
  setup->mProductId = AAX_NoTypeId;
  setup->mNativeTypeId = AAX_NoTypeId;
  setup->mAudioSuiteTypeId = AAX_NoTypeId;
  setup->mProperty56Value = 0;
  return setup;
}

namespace {
// Indexed by the number of channel pairs already described, so the first usable pair gets the
// first ID of each table and the second pair the second.
constexpr AAX_CTypeID kNativeTypeIds[] = {AAX_FourCC("EFN1"), AAX_FourCC("EFN2")};
constexpr AAX_CTypeID kAudioSuiteTypeIds[] = {AAX_FourCC("EFA1"), AAX_FourCC("EFA2")};
constexpr int32_t kTypeIdCount = 2;
// Bytes reserved for a render field whose node or meters are not requested, so the field still
// exists.
constexpr int32_t kPrivateDataSize = 4;
constexpr int32_t kInstancePointerSize = 8;

// Calls add with each line of text, from the start to the first empty line or the end.
template <class Add>
AAX_Result ForEachLine(const char* text, Add add)
{
  AAX_Result result = AAX_SUCCESS;
  // An empty line ends the walk: for "A\n\nB\n" only "A" is passed to add. The results of add are
  // ORed together.
  while (text && *text && *text != '\n')
  {
    const char* end = std::strchr(text, '\n');
    const size_t length = end ? static_cast<size_t>(end - text) : std::strlen(text);
    char line[256];
    // Lines longer than 255 characters are cut to fit the buffer, and the copy is always
    // terminated.
    std::snprintf(line, sizeof line, "%.*s", static_cast<int>(length < sizeof line ? length : sizeof line - 1), text);
    result |= add(line);
    text = end ? end + 1 : text + length;
  }
  return result;
}

// A token of two decimal numbers joined by "-".
bool ReadChannelPair(const char* token, size_t length, int32_t* inputs, int32_t* outputs)
{
  char text[32];
  // A token of 32 or more characters is refused before copying, so the terminated copy fits.
  if (length == 0 || length >= sizeof text) return false;
  std::memcpy(text, token, length);
  text[length] = '\0';
  char* dash = std::strchr(text, '-');
  // Needs a digit on each side of the first dash: "-2" and "2-" are refused.
  if (!dash || dash == text || dash[1] == '\0') return false;
  for (const char* c = text; *c; ++c)
  {
    // A second dash counts as a non-digit, so "1-2-3" is refused; "2-6" gives 2 inputs and 6
    // outputs.
    if (c != dash && (*c < '0' || *c > '9')) return false;
  }
  *inputs = static_cast<int32_t>(std::strtol(text, nullptr, 10));
  *outputs = static_cast<int32_t>(std::strtol(dash + 1, nullptr, 10));
  return true;
}

AAX_IEffectGUI* CreateEffectGUIInstance()
{
  return AAX_CPlugEffectGUI::CreateInstance();
}
}  // namespace

AAX_Result DescribeAAXEffect(AAX_ICollection* collection, const AAXEffectIdentity& effect)
{
  AAX_IEffectDescriptor* descriptor = collection->NewDescriptor();
  // Without a descriptor nothing is added to the collection.
  if (!descriptor) return AAX_ERROR_NULL_OBJECT;
  // Each name line becomes both a package name and an effect name; only the AddName results reach
  // result.
  AAX_Result result = ForEachLine(effect.mEffectNames, [&](const char* name) {
    collection->AddPackageName(name);
    return descriptor->AddName(name);
  });
  result |= descriptor->AddCategory(AAX_ePlugInCategory_Delay);

  // Only usable pairs are counted: with "x 1-1 2-2 4-4" the token x is skipped, 1-1 and 2-2 become
  // components with the first and second IDs, and 4-4 is never read.
  int32_t described = 0;
  for (const char* token = effect.mChannelIO; *token && described < kTypeIdCount;)
  {
    const char* blank = std::strchr(token, ' ');
    const size_t length = blank ? static_cast<size_t>(blank - token) : std::strlen(token);
    int32_t inputs = 0;
    int32_t outputs = 0;
    if (ReadChannelPair(token, length, &inputs, &outputs))
    {
      // A pair such as "0-2" is described with one input.
      if (inputs < 1) inputs = 1;
      ConsolePrintf("***** inputs %d *****\n", static_cast<int>(inputs));
      AAXEffectSetup setup;
      FillStemSetupDefaults(&setup);
      setup.mInputStemFormat = AAX_StemFormatForChannels(inputs);
      setup.mOutputStemFormat = AAX_StemFormatForChannels(outputs);
      setup.mManufacturerId = static_cast<AAX_CTypeID>(effect.mMakerCode);
      setup.mProductId = static_cast<AAX_CTypeID>(effect.mPluginCode);
      setup.mProperty60Flag = true;
      setup.mWantsInputMidi = false;
      char midiName[160];
      // The first effect-name line followed by " Midi", cut to fit 160 bytes.
      std::snprintf(midiName, sizeof midiName, "%.*s Midi", static_cast<int>(std::strcspn(effect.mEffectNames, "\n")),
                    effect.mEffectNames);
      setup.mInputMidiNodeName = midiName;
      setup.mInputMidiChannelMask = 1;
      setup.mWantsTransport = true;
      setup.mProperty56Value = 0;
      setup.mNativeTypeId = kNativeTypeIds[described];
      setup.mAudioSuiteTypeId = kAudioSuiteTypeIds[described];
      // midiName lives only in this iteration, so the setup has to be described before the loop
      // moves on.
      result |= AAX_CPlugParameters::DescribeComponent(descriptor, setup);
      ++described;
    }
    // Steps past one space; two spaces in a row yield an empty token, which ReadChannelPair
    // refuses.
    token = blank ? blank + 1 : token + length;
  }

  result |= descriptor->AddProcPtr(reinterpret_cast<AAX_ProcPtr>(&CreateEffectParametersInstance),
                                   AAX_eProcPtrID_Create_EffectParameters);
  result |=
    descriptor->AddProcPtr(reinterpret_cast<AAX_ProcPtr>(&CreateEffectGUIInstance), AAX_eProcPtrID_Create_EffectGUI);
  // The effect is added only when every earlier step returned AAX_SUCCESS; otherwise the ORed
  // failures are returned.
  if (result == AAX_SUCCESS) result = collection->AddEffect(effect.mEffectId, descriptor);
  // Maker names and the version are set whatever the outcome, and their results are not part of
  // the returned value.
  ForEachLine(effect.mMakerNames, [&](const char* name) { return collection->SetManufacturerName(name); });
  collection->SetPackageVersion(static_cast<uint32_t>(effect.mVersion));
  return result;
}

AAX_Result AAX_CPlugParameters::DescribeComponent(AAX_IEffectDescriptor* effect, const AAXEffectSetup& setup)
{
  AAX_IComponentDescriptor* c = effect->NewComponentDescriptor();
  if (!c) return AAX_ERROR_NULL_OBJECT;
  AAX_Result result = AAX_SUCCESS;
  // Fields 6, 5, 7 and 9 are always registered, as the requested node or meters or as
  // kPrivateDataSize bytes, so each keeps the place AAXRenderRecord gives it.
  result |= setup.mWantsGlobalMidi ? c->AddMIDINode(kGlobalMidiField, AAX_eMIDINodeType_Global,
                                                    setup.mGlobalMidiNodeName, setup.mGlobalMidiChannelMask)
                                   : c->AddPrivateData(kGlobalMidiField, kPrivateDataSize, 0);
  result |= setup.mWantsInputMidi ? c->AddMIDINode(kInputMidiField, AAX_eMIDINodeType_LocalInput,
                                                   setup.mInputMidiNodeName, setup.mInputMidiChannelMask)
                                  : c->AddPrivateData(kInputMidiField, kPrivateDataSize, 0);
  result |= setup.mWantsTransport ? c->AddMIDINode(kTransportField, AAX_eMIDINodeType_Transport, "Transport", 0xffff)
                                  : c->AddPrivateData(kTransportField, kPrivateDataSize, 0);
  result |= c->AddAudioIn(kAudioInputsField);
  result |= c->AddAudioOut(kAudioOutputsField);
  result |= c->AddAudioBufferLength(kBufferLengthField);
  result |= setup.mMeterCount > 0
              ? c->AddMeters(kMetersField, setup.mMeterIds, static_cast<uint32_t>(setup.mMeterCount))
              : c->AddPrivateData(kMetersField, kPrivateDataSize, 0);
  for (int32_t i = 0; i < setup.mAuxOutputCount && i < kAAXMaxAuxOutputs; ++i)
  {
    result |= c->AddAuxOutputStem(0, setup.mAuxOutputFormats[i], setup.mAuxOutputNames[i]);
  }
  // Field 8 is where InitPrivateDataField stores the instance pointer that RenderCallback reads.
  result |= c->AddPrivateData(kPrivateDataField, kInstancePointerSize, 0);

  AAX_IPropertyMap* properties = c->NewPropertyMap();
  // Without a property map the component is not added, and the error is ORed into what was
  // gathered so far.
  if (!properties) return result | AAX_ERROR_NULL_OBJECT;
  if (setup.mProperty151Flag) result |= properties->AddProperty(AAX_eProperty_151, 1);
  result |= properties->AddProperty(AAX_eProperty_56, setup.mProperty56Value);
  result |= properties->AddProperty(AAX_eProperty_InputStemFormat, setup.mInputStemFormat);
  result |= properties->AddProperty(AAX_eProperty_OutputStemFormat, setup.mOutputStemFormat);
  result |= properties->AddProperty(AAX_eProperty_60, setup.mProperty60Flag ? 1 : 0);
  result |= properties->AddProperty(AAX_eProperty_ManufacturerID, static_cast<int32_t>(setup.mManufacturerId));
  result |= properties->AddProperty(AAX_eProperty_ProductID, static_cast<int32_t>(setup.mProductId));
  result |= properties->AddProperty(AAX_eProperty_PlugInID_Native, static_cast<int32_t>(setup.mNativeTypeId));
  // A setup that keeps FillStemSetupDefaults' AAX_NoTypeId here gets no AudioSuite ID property.
  if (setup.mAudioSuiteTypeId != AAX_NoTypeId)
  {
    result |= properties->AddProperty(AAX_eProperty_PlugInID_AudioSuite, static_cast<int32_t>(setup.mAudioSuiteTypeId));
  }
  result |= c->AddProcessProc_Native(&AAX_CPlugParameters::RenderCallback, properties, nullptr, nullptr);
  result |= effect->AddComponent(c);
  return result;
}

void AAX_CPlugParameters::RenderCallback(void* const* first, void* const* end)
{
  // Walks the record pointers in [first, end); null records, null private data and a stored null
  // pointer are all skipped.
  for (void* const* at = first; at && at < end; ++at)
  {
    auto* record = static_cast<AAXRenderRecord*>(*at);
    if (!record || !record->mPrivateData) continue;
    AAX_CPlugParameters* instance = nullptr;
    // memcpy reads the pointer InitPrivateDataField wrote without assuming the field's alignment.
    std::memcpy(&instance, record->mPrivateData, sizeof instance);
    if (instance) instance->ProcessAAXBlock(record);
  }
}

AAX_Result AAX_CPlugParameters::InitPrivateDataField(AAX_CFieldIndex index, void* destination, uint32_t size)
{
  if (index != kPrivateDataField || !destination || size < sizeof(AAX_CPlugParameters*))
  {
    return AAX_CEffectParameters::InitPrivateDataField(index, destination, size);
  }
  AAX_CPlugParameters* self = this;
  std::memcpy(destination, &self, sizeof self);
  return AAX_SUCCESS;
}

template <class T>
T AAX_CPlugTaperDelegate<T>::Clamp(T value) const
{
  if (value > mMaxValue) return mMaxValue;
  if (value < mMinValue) return mMinValue;
  return value;
}

template <class T>
T AAX_CPlugTaperDelegate<T>::ToPlainValue(double x) const
{
  if (std::isnan(x)) return mMinValue;
  const double clamped = x > 1.0 ? 1.0 : (x < 0.0 ? 0.0 : x);
  // With bounds 0 and 100 and shape 2, x = 0.5 gives 0.25 × 100 + 0 = 25.
  return Clamp(static_cast<T>(std::pow(clamped, mShapeExponent) * (mMaxValue - mMinValue) + mMinValue));
}

template <class T>
double AAX_CPlugTaperDelegate<T>::ToNormalizedValue(T value) const
{
  if (mMaxValue == mMinValue) return 0.0;
  // The inverse of ToPlainValue: 25 with the bounds above gives (25 − 0) / 100 = 0.25, and 0.25 to
  // the power 1/2 is 0.5.
  const double r = std::pow((Clamp(value) - mMinValue) / (mMaxValue - mMinValue), 1.0 / mShapeExponent);
  if (r < 0.0) return 0.0;
  if (r > 1.0) return 1.0;
  return r;
}

// The member definitions live in this file, so only the double form exists for other files to link
// against.
template class AAX_CPlugTaperDelegate<double>;

#pragma once
// The base of an instance's parameters object: its host parameters, the host's
// controller and automation, the change counter, and defaults for the rest.

#include "platform/aaxsdk/AAX_Interfaces.h"
#include "platform/aaxsdk/AAX_Parameters.h"

#include <atomic>

// Tells the host's render side which parameters changed. Nothing registers
// packets here, so a change only reaches the counter.
class AAX_CPacketDispatcher
{
public:
  AAX_Result SetDirty(const char* parameterId);
  int32_t DirtyCount() const { return mDirty; }

private:
  // Counted from every host thread that changes a parameter.
  std::atomic<int32_t> mDirty{0};
};

class AAX_CEffectParameters : public AAX_IEffectParameters
{
public:
  AAX_CEffectParameters();
  ~AAX_CEffectParameters() override;
  AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
  AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

  // Keeps the host's objects, then runs DeclareHostParameters; once only.
  AAX_Result Initialize(AAX_IController* controller, AAX_IAutomationDelegate* automation) override;
  // The effect's initialisation hook.
  virtual AAX_Result DeclareHostParameters() { return AAX_SUCCESS; }

  AAX_Result GetNumberOfParameters(int32_t* count) const override;
  AAX_Result GetMasterBypassParameter(char* text, int32_t size) const override;
  AAX_Result GetParameterIDFromIndex(int32_t index, char* text, int32_t size) const override;
  AAX_Result GetParameterName(const char* id, char* text, int32_t size) const override;
  AAX_Result GetParameterNumberOfSteps(const char* id, int32_t* steps) const override;
  AAX_Result GetParameterType(const char* id, int32_t* type) const override;
  AAX_Result GetParameterIsAutomatable(const char* id, bool* automatable) const override;
  AAX_Result GetParameterNormalizedValue(const char* id, double* normalized) const override;
  AAX_Result GetParameterDefaultNormalizedValue(const char* id, double* normalized) const override;
  AAX_Result GetParameterStringFromValue(const char* id, double normalized, char* text, int32_t size) const override;
  // Updates the host parameter and marks it changed.
  AAX_Result ApplyHostParameterChange(const char* id, double normalized) override;
  AAX_Result GetNumberOfChanges(int32_t* changes) const override;

  // Fills the field with zeros.
  AAX_Result InitPrivateDataField(AAX_CFieldIndex index, void* destination, uint32_t size) override;

  // One chunk, which this base neither names nor fills.
  AAX_Result GetNumberOfChunks(int32_t* count) const override;
  AAX_Result StateChunkId(int32_t index, AAX_CTypeID* id) override;
  AAX_Result StateChunkSize(AAX_CTypeID id, int32_t* size) override;
  AAX_Result WriteStateChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) override;
  AAX_Result ReadStateChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) override;
  AAX_Result CompareStateChunk(const AAX_SPlugInChunk* chunk, bool* equal) override;

  // The edit gestures of the effect, passed to the host's automation; without
  // one, a set request updates the host parameter itself.
  AAX_Result TouchParameter(const char* id);
  AAX_Result SetParameterNormalizedValue(const char* id, double normalized);
  AAX_Result ReleaseParameter(const char* id);

  static const char* MasterBypassID() { return "MasterBypassID"; }
  AAX_IController* Controller() const { return mController; }
  AAX_IAutomationDelegate* Automation() const { return mAutomation; }

protected:
  AAX_CParameterManager mParameterManager;
  AAX_CPacketDispatcher mPacketDispatcher;
  // Counted from every host thread that changes a parameter or the state.
  std::atomic<int32_t> mNumPlugInChanges{0};

private:
  AAX_IController* mController = nullptr;
  AAX_IAutomationDelegate* mAutomation = nullptr;
  bool mInitialized = false;
};

// Parameters objects and GUI objects alive in the module.
int32_t AAX_LiveObjectCount();
void AAX_CountObject(int32_t change);

#pragma once
// The process: one plug-in instance as the library runs it. CEffectProcess
// is a virtual base of the real-time and the offline process classes, so a
// plug-in's own process class can share it with both. The host reaches a
// process through the Host* operations; the virtual operations are the hooks
// a plug-in overrides.

#include "platform/rtaslib/RtasControls.h"
#include "platform/rtaslib/RtasRecords.h"
#include "platform/rtaslib/RtasViews.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace rtas {

class CEffectType;

// Who hears of the gestures and values a plug-in sends to the host.
class ControlListener
{
public:
  virtual ~ControlListener() = default;
  virtual void ControlTouched(int32_t index) = 0;
  virtual void ControlSet(int32_t index, int32_t value) = 0;
  virtual void ControlReleased(int32_t index) = 0;
};

class CEffectProcess
{
public:
  CEffectProcess();
  CEffectProcess(const CEffectProcess&) = delete;
  CEffectProcess& operator=(const CEffectProcess&) = delete;
  virtual ~CEffectProcess();

  // Hooks, with the library's own behaviour as their default. Those that
  // write through or read from the host's pointers refuse a null one
  // (AnyNull), and so must a plug-in's overrides.
  virtual int32_t DoTokenIdle();
  virtual void ViewRect(Rect*) {}
  virtual void SetViewPort(void* port) { mPort = port; }
  virtual int32_t ControlValue(int32_t index, int32_t* value);
  // Stores the value and tells the host; does not call ControlValueChanged,
  // which is for changes that come from the host.
  virtual void SetControlValue(int32_t index, int32_t value);
  virtual int32_t ControlDefaultValue(int32_t index, int32_t* value);
  virtual int32_t StateChunkCount(int32_t* count);
  virtual int32_t StateChunkId(int32_t index, int32_t* id);
  virtual int32_t StateChunkSize(int32_t chunkId, int32_t* size);
  virtual int32_t WriteStateChunk(int32_t chunkId, SFicPlugInChunk* chunk);
  virtual int32_t ReadStateChunk(int32_t chunkId, SFicPlugInChunk* chunk);
  virtual int32_t CompareStateChunk(SFicPlugInChunk* chunk, bool* isEqual);
  virtual void ControlValueChanged(int32_t) {}
  virtual int32_t ViewStateChanged(int32_t, int32_t, int32_t) { return kNoErr; }
  virtual int32_t ControlIndexAtPoint(Point, int32_t* index);
  virtual CPlugInView* CreateEditorView() { return nullptr; }
  // The view made by CreateEditorView and its subviews are gone.
  virtual void EditorViewDeleted() {}
  virtual void EffectInit() {}
  // Called on the render thread at the end of a render call (HostConnectSideChain).
  virtual void ConnectSideChain() { mSideChainConnected = true; }
  virtual void DisconnectSideChain() { mSideChainConnected = false; }
  // The host's real-time and offline render calls; false for a process of
  // the other kind, and offline without frames to report to.
  virtual bool RenderRealTime(float** inputs, float** outputs, int32_t frames);
  virtual bool RenderOffline(bool bypassed, int32_t* frames);

  // Library services for the plug-in. Controls are numbered from 1.
  int32_t AddControl(CPluginControl* control);
  void DefineMasterBypassControlIndex(int32_t index) { mMasterBypassIndex = index; }
  int32_t MasterBypassControlIndex() const { return mMasterBypassIndex; }
  int32_t ControlCount() const { return static_cast<int32_t>(mControls.size()); }
  // Null for an index without a control.
  CPluginControl* Control(int32_t index) const;
  void TouchControl(int32_t index);
  void ReleaseControl(int32_t index);
  int32_t InputCount() const { return mInputs; }
  int32_t OutputCount() const { return mOutputs; }
  int32_t SampleRate() const { return mSampleRate; }
  // The host's maximum real-time block; 32 when the host gives none.
  int32_t MaximumRTBlock() const { return mMaxRTBlock > 0 ? mMaxRTBlock : 32; }
  bool IsBypassed() const { return mBypassed.load(std::memory_order_relaxed); }
  // An identifier of the process in the host (a value, never an address).
  int32_t HostAddress() const { return mHostAddress; }
  // Whether the render thread's list of inputs holds the side chain after the
  // main inputs. It changes only at the end of a render call, so the thread
  // that renders reads it between its calls.
  bool SideChainConnected() const { return mSideChainConnected; }
  void SetSideChainFlag(bool connected) { mSideChainConnected = connected; }
  int32_t ChangeCounter() const { return mChangeCounter.load(std::memory_order_relaxed); }
  void IncrementChangeCounter() { mChangeCounter.fetch_add(1, std::memory_order_relaxed); }
  // The module's resource file made current; the previous one comes back.
  uint16_t EnterResourceContext();
  void LeaveResourceContext(uint16_t previous);
  void RunGroupIdle() {}
  const CEffectType* Type() const { return mType; }

  // Host operations.
  void SetType(const CEffectType* type);
  // Sets the rate and the block, then initialises the effect; once only, a
  // second call answers false and changes nothing.
  bool HostInitialize(int32_t sampleRate, int32_t maxRTBlock);
  // A change made in the host: stored, then the plug-in hears of it. The
  // master bypass control sets the bypass flag.
  void HostSetControlValue(int32_t index, int32_t value);
  // From any thread: the render thread takes it at the end of its next render
  // call, so the plug-in hears of it between blocks only.
  void HostConnectSideChain(bool connected) { mSideChainRequest.store(connected, std::memory_order_relaxed); }
  void HostSetListener(ControlListener* listener) { mListener = listener; }
  // The editor view, made once and owned by the process until HostCloseView.
  CPlugInView* HostOpenView();
  void HostCloseView();
  CPlugInView* HostView() const { return mView.get(); }

protected:
  // Runs the connect or disconnect hook when the host asked for a change.
  void TakeSideChainRequest();

private:
  const CEffectType* mType = nullptr;
  std::vector<std::unique_ptr<CPluginControl>> mControls;
  int32_t mMasterBypassIndex = 0;
  int32_t mInputs = 0;
  int32_t mOutputs = 0;
  int32_t mSampleRate = 44100;
  int32_t mMaxRTBlock = 0;
  bool mInitialized = false;
  // The host's threads set it while the render thread reads it every block.
  std::atomic<bool> mBypassed{false};
  std::atomic<bool> mSideChainRequest{false};
  bool mSideChainConnected = false;
  int32_t mHostAddress;
  // Counted on the thread that reads a state while the host reads it on others.
  std::atomic<int32_t> mChangeCounter{0};
  void* mPort = nullptr;
  ControlListener* mListener = nullptr;
  std::unique_ptr<CPlugInView> mView;
};

class CEffectProcessRTAS : public virtual CEffectProcess
{
public:
  virtual void RenderAudio(float** inputs, float** outputs, int32_t frames) = 0;
  virtual int32_t IsControlAutomatable(int32_t, int16_t* result);
  virtual int32_t LatencySamples(int32_t* samples);
  bool RenderRealTime(float** inputs, float** outputs, int32_t frames) override;
};

// One channel's buffer of an offline process.
struct AudioConnection
{
  float* buffer = nullptr;
  int32_t length = 0;
};

class CEffectProcessAS : public virtual CEffectProcess
{
public:
  // Renders the connected buffers; the frames rendered.
  virtual int32_t RenderAudio(bool bypassed) = 0;
  bool RenderOffline(bool bypassed, int32_t* frames) override;
  // Null for a channel without a connection.
  AudioConnection* InputConnection(int32_t channel);
  AudioConnection* OutputConnection(int32_t channel);
  void HostConnect(int32_t channel, float* input, float* output, int32_t frames);

private:
  std::vector<AudioConnection> mInputConnections;
  std::vector<AudioConnection> mOutputConnections;
};

}  // namespace rtas

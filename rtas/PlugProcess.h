#pragma once

#include "platform/rtaslib/RtasHost.h"
#include "platform/rtaslib/RtasProcess.h"

#include <cstdint>

class IGraphics;
class PlugRTAS;
class PlugCustomUI;
struct TransportInfo;

// How the effect's host interface and editor hosting reach the library.
class ProcessInterface
{
public:
  virtual ~ProcessInterface() = default;
  virtual void SetControlValue(int32_t controlIndex, int32_t controlValue) = 0;
  virtual int32_t ControlValue(int32_t controlIndex, int32_t* controlValue) = 0;
  virtual int32_t ControlDefaultValue(int32_t controlIndex, int32_t* controlValue) = 0;
  virtual void SetCustomUI(rtas::EditorInterface* customUI) = 0;
  virtual void TouchControl(int32_t controlIndex) = 0;
  virtual void ReleaseControl(int32_t controlIndex) = 0;
  virtual void RunIdle() = 0;
  virtual void* ModuleInstance() = 0;
  virtual uint16_t EnterResourceContext() = 0;
  virtual void LeaveResourceContext(uint16_t previous) = 0;
};

// The effect's instance in the library. The library base is virtual, so the
// real-time and offline subclasses share it with the library's own classes.
class PlugProcess : public ProcessInterface, public virtual rtas::CEffectProcess
{
public:
  explicit PlugProcess(int32_t plugInId);
  ~PlugProcess() override;

  // ProcessInterface and the library's control operations.
  void SetControlValue(int32_t controlIndex, int32_t controlValue) override;
  int32_t ControlValue(int32_t controlIndex, int32_t* controlValue) override;
  int32_t ControlDefaultValue(int32_t controlIndex, int32_t* controlValue) override;
  void SetCustomUI(rtas::EditorInterface* customUI) override;
  void TouchControl(int32_t controlIndex) override;
  void ReleaseControl(int32_t controlIndex) override;
  void RunIdle() override;
  void* ModuleInstance() override { return mModuleInstance; }
  uint16_t EnterResourceContext() override;
  void LeaveResourceContext(uint16_t previous) override;
  virtual PlugRTAS* Plug() { return mPlug; }
  virtual IGraphics* Graphics();
  virtual void NoteStateChange();
  virtual int32_t BlockSize() = 0;
  virtual double Tempo() = 0;
  virtual void TimeSignature(int32_t* numerator, int32_t* denominator) = 0;
  virtual int32_t SamplePosition() = 0;
  virtual void Transport(double* samplePosition, double* tempo, double* quarterNotePos, double* barStartPos,
                         int32_t* numerator, int32_t* denominator, double* loopStartPos, double* loopEndPos,
                         bool* playing, bool* looping) = 0;
  virtual int32_t HostVersion();

  // Library hooks.
  void ViewRect(rtas::Rect* out) override;
  void SetViewPort(void* port) override;
  int32_t StateChunkCount(int32_t* count) override;
  int32_t StateChunkId(int32_t index, int32_t* id) override;
  int32_t StateChunkSize(int32_t chunkId, int32_t* size) override;
  int32_t WriteStateChunk(int32_t chunkId, rtas::SFicPlugInChunk* chunk) override;
  int32_t ReadStateChunk(int32_t chunkId, rtas::SFicPlugInChunk* chunk) override;
  int32_t CompareStateChunk(rtas::SFicPlugInChunk* chunk, bool* isEqual) override;
  void ControlValueChanged(int32_t controlIndex) override;
  int32_t ControlIndexAtPoint(rtas::Point point, int32_t* controlIndex) override;
  rtas::CPlugInView* CreateEditorView() override;
  void EditorViewDeleted() override { mView = nullptr; }
  void EffectInit() override { DeclareControls(); }
  void ConnectSideChain() override;
  void DisconnectSideChain() override;

  void DeclareControls();
  // Closes the editor's window and asks the host to take the view's new size.
  void RequestViewResize();
  // The host's direct-MIDI and transport client; none in the module itself.
  void SetMidiClient(rtas::DirectMidiClient* client) { mMidiClient = client; }

protected:
  // The custom UI, made on the first view query; null when it cannot be made.
  PlugCustomUI* CustomUI();

  void* mHostPort = nullptr;
  PlugCustomUI* mCustomUI = nullptr;
  rtas::Rect mViewRect{};
  int16_t mOpenArgs[2] = {0, 0};
  rtas::CPlugInView* mView = nullptr;
  PlugRTAS* mPlug = nullptr;
  void* mModuleInstance = nullptr;
  rtas::DirectMidiClient* mMidiClient = nullptr;
  int32_t mChunkId;
};

// Control numbering: the master bypass is control 1, parameter i control i + 2.
constexpr int32_t kMasterBypassControl = 1;
constexpr int32_t kFirstParamControl = 2;
constexpr int32_t kBypassControlId = ('b' << 24) | ('y' << 16) | ('p' << 8) | 'a';
constexpr int32_t kParamControlIdBase = 0x206C6420;

// The effect, constructed under the module-wide instance lock; null when it
// cannot be made.
PlugRTAS* CreatePlugInstance();
// Allocates the module's effect: defined by the module's own source.
PlugRTAS* MakePlug();

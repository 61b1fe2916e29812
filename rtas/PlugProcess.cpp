/*
 * Connects one effect instance to the library's effect process. The constructor creates the plug
 * under a lock that all instances share, controls are declared from the plug's parameters, and
 * host control changes are passed to it. State travels as one chunk that the plug writes and reads
 * back. The custom UI and the editor view are made when first needed, and the view port decides
 * whether the custom UI window opens or closes. Most calls return early or report an error when
 * the plug could not be made.
 */
#include "rtas/PlugProcess.h"

#include "graphics/IGraphics.h"
#include "platform/rtaslib/RtasModule.h"
#include "rtas/PlugCustomUI.h"
#include "rtas/PlugRTAS.h"

#include <cstring>
#include <mutex>
#include <new>

using namespace rtas;

namespace {

std::mutex& InstanceLock()
{
  // One lock for all instances, so plugs are never created on two threads at once.
  static std::mutex lock;
  return lock;
}

// The bytes after the header; a damaged size must not wrap around into one
// that looks whole, so it is reckoned in 64 bits and may be negative.
int64_t ChunkDataLength(const SFicPlugInChunk* chunk)
{
  return static_cast<int64_t>(ChunkSize(chunk)) - kChunkHeaderSize;
}

}  // namespace

PlugRTAS* CreatePlugInstance()
{
  std::lock_guard<std::mutex> hold(InstanceLock());
  try
  {
    // Any exception gives null, and the process then keeps a null plug.
    return MakePlug();
  }
  catch (...)
  {
    return nullptr;
  }
}

PlugProcess::PlugProcess(int32_t plugInId) : mModuleInstance(rtas::ModuleInstance()), mChunkId(plugInId)
{
  mPlug = CreatePlugInstance();
}

PlugProcess::~PlugProcess()
{
  // The custom UI goes before the plug, because its close reaches the editor, which belongs to the
  // plug.
  delete mCustomUI;
  mCustomUI = nullptr;
  if (mMidiClient) Host().UnregisterMidiClient(mMidiClient);
  mView = nullptr;
  delete mPlug;
  mPlug = nullptr;
}

void PlugProcess::SetControlValue(int32_t controlIndex, int32_t controlValue)
{
  CEffectProcess::SetControlValue(controlIndex, controlValue);
}

int32_t PlugProcess::ControlValue(int32_t controlIndex, int32_t* controlValue)
{
  return CEffectProcess::ControlValue(controlIndex, controlValue);
}

int32_t PlugProcess::ControlDefaultValue(int32_t controlIndex, int32_t* controlValue)
{
  return CEffectProcess::ControlDefaultValue(controlIndex, controlValue);
}

void PlugProcess::SetCustomUI(EditorInterface* customUI)
{
  // The process deletes whatever is set here in its destructor.
  mCustomUI = static_cast<PlugCustomUI*>(customUI);
}

void PlugProcess::TouchControl(int32_t controlIndex)
{
  CEffectProcess::TouchControl(controlIndex);
}

void PlugProcess::ReleaseControl(int32_t controlIndex)
{
  CEffectProcess::ReleaseControl(controlIndex);
}

void PlugProcess::RunIdle()
{
  DoTokenIdle();
  RunGroupIdle();
}

uint16_t PlugProcess::EnterResourceContext()
{
  return CEffectProcess::EnterResourceContext();
}

void PlugProcess::LeaveResourceContext(uint16_t previous)
{
  CEffectProcess::LeaveResourceContext(previous);
}

IGraphics* PlugProcess::Graphics()
{
  return mPlug ? mPlug->Editor() : nullptr;
}

void PlugProcess::NoteStateChange()
{
  IncrementChangeCounter();
}

int32_t PlugProcess::HostVersion()
{
  const int32_t v = Host().Version();
  // 0x0102 gives 0x0100 x 10 = 2560, plus 2 = 2562, and shifting left by 4 gives 40992.
  return ((v & 0xFF00) * 10 + (v & 0xFF)) << 4;
}

void PlugProcess::DeclareControls()
{
  if (!mPlug) return;
  // Bypass is added first and holds the master bypass index; parameter i gets id
  // kParamControlIdBase + i.
  AddControl(new CPluginControl_OnOff(kBypassControlId, "Master Bypass\nMastrByp\nMByp\nByp", false, true));
  DefineMasterBypassControlIndex(kMasterBypassControl);
  for (int32_t i = 0; i < mPlug->ParamCount(); ++i)
  {
    IParam* param = mPlug->Param(i);
    const int32_t id = kParamControlIdBase + i;
    switch (param->mParamType)
    {
      case IntParam:
        // Integer parameters have their bounds and default truncated to int32.
        AddControl(new CPluginControl_Discrete(id, param->Name(), TruncateToInt32(param->mLowerBound),
                                               TruncateToInt32(param->mUpperBound),
                                               TruncateToInt32(param->mDefaultValue), param->mAutomatable));
        break;
      case DoubleParam:
        AddControl(new CPluginControl_Linear(id, param->Name(), param->mLowerBound, param->mUpperBound,
                                             param->mStepSize, param->mDefaultValue, param->mAutomatable));
        break;
      case BoolParam:
      case EnumParam: {
        std::vector<std::string> items;
        for (int32_t t = 0; t < param->DisplayTextCount(); ++t) items.emplace_back(param->DisplayTextAt(t, nullptr));
        AddControl(new CPluginControl_List(id, param->Name(), items, TruncateToInt32(param->mDefaultValue),
                                           param->mAutomatable));
        break;
      }
      // NoType parameters add no control.
      case NoType: break;
    }
  }
  // Connections, sample rate and block size go to the plug only once the host has set them, and
  // processing resets after them.
  mPlug->SetNumConnections(InputCount(), OutputCount());
  mPlug->StoreSampleRate(static_cast<double>(SampleRate()));
  // The host's block is known only now; at construction the library gave its default.
  mPlug->SetMaxBlockSize(BlockSize());
  mPlug->ResetProcessing();
}

void PlugProcess::ControlValueChanged(int32_t controlIndex)
{
  // The master bypass never reaches the plug, and an index without a control is ignored.
  if (!Control(controlIndex) || controlIndex == MasterBypassControlIndex() || !mPlug) return;
  mPlug->SetParameterFromHost(controlIndex);
}

int32_t PlugProcess::StateChunkCount(int32_t* count)
{
  if (AnyNull(count)) return kChunkRangeErr;
  *count = 1;
  return kNoErr;
}

int32_t PlugProcess::StateChunkId(int32_t index, int32_t* id)
{
  // The single chunk has index 1.
  if (index != 1 || AnyNull(id)) return kChunkRangeErr;
  *id = mChunkId;
  return kNoErr;
}

int32_t PlugProcess::StateChunkSize(int32_t chunkId, int32_t* size)
{
  if (chunkId != mChunkId || !mPlug || AnyNull(size)) return kChunkRangeErr;
  ChunkBuffer state;
  // The size comes from writing out the whole state, as WriteStateChunk does, so the two agree
  // while the state stays the same.
  if (!mPlug->WriteState(&state)) return kChunkRangeErr;
  *size = state.Size() + kChunkHeaderSize;
  return kNoErr;
}

int32_t PlugProcess::WriteStateChunk(int32_t chunkId, SFicPlugInChunk* chunk)
{
  if (chunkId != mChunkId || !mPlug || AnyNull(chunk)) return kChunkRangeErr;
  ChunkBuffer state;
  if (!mPlug->WriteState(&state)) return kChunkRangeErr;
  SetChunkSize(chunk, state.Size() + kChunkHeaderSize);
  // An empty state writes only the header.
  if (state.Size() > 0) std::memcpy(ChunkData(chunk), state.Data(), static_cast<size_t>(state.Size()));
  return kNoErr;
}

int32_t PlugProcess::ReadStateChunk(int32_t chunkId, SFicPlugInChunk* chunk)
{
  if (chunkId != mChunkId || !mPlug || AnyNull(chunk)) return kChunkRangeErr;
  // Values the data does not hold would take 0: such a chunk is refused whole.
  const int64_t length = ChunkDataLength(chunk);
  // HoldsState sees the 64-bit length, negative values included, before anything is read; a
  // refused chunk never reaches ReadState.
  if (!mPlug->HoldsState(length, 0)) return kChunkRangeErr;
  ChunkBuffer state;
  state.PutBytes(ChunkData(chunk), static_cast<int32_t>(length));
  mPlug->ReadState(&state, 0);
  // The values just read go to the library's controls so the host sees them: discrete controls get
  // them truncated to int32, continuous ones the plain value.
  for (int32_t i = 0; i < mPlug->ParamCount(); ++i)
  {
    CPluginControl* control = Control(i + kFirstParamControl);
    IParam* param = mPlug->Param(i);
    if (!control || param->mParamType == NoType) continue;
    const double value = param->mPlainValue;
    if (CPluginControl_Discrete* discrete = control->AsDiscrete())
    {
      SetControlValue(i + kFirstParamControl, discrete->DiscreteToControl(TruncateToInt32(value)));
    }
    else if (CPluginControl_Continuous* continuous = control->AsContinuous())
    {
      SetControlValue(i + kFirstParamControl, continuous->ContinuousToControl(value));
    }
  }
  // Raises the change counter so the host notices the new state.
  NoteStateChange();
  return kNoErr;
}

int32_t PlugProcess::CompareStateChunk(SFicPlugInChunk* chunk, bool* isEqual)
{
  // The id is taken from the chunk itself.
  if (AnyNull(chunk, isEqual) || ChunkId(chunk) != mChunkId || !mPlug) return kChunkRangeErr;
  *isEqual = mPlug->StateMatches(ChunkData(chunk), ChunkDataLength(chunk), 0);
  return kNoErr;
}

PlugCustomUI* PlugProcess::CustomUI()
{
  // Made on first request; a failed construction leaves null, so the next call tries again.
  if (!mCustomUI) mCustomUI = NewPlugCustomUI(this);
  return mCustomUI;
}

rtas::CPlugInView* PlugProcess::CreateEditorView()
{
  if (!mPlug) return nullptr;
  CNoResourceView* root = nullptr;
  try
  {
    // The size is read only when the custom UI is first made; later views reuse mViewRect.
    if (!mCustomUI)
    {
      mCustomUI = NewPlugCustomUI(this);
      if (!mCustomUI) return nullptr;
      mCustomUI->GetRect(&mViewRect.left, &mViewRect.top, &mViewRect.right, &mViewRect.bottom);
    }
    root = new CNoResourceView;
    root->SetSize(mViewRect.right, mViewRect.bottom);
    mView = root->AddView2("!PlugDigiView[('NoID')]", 0, 0, mViewRect.right, mViewRect.bottom);
    if (mView) mView->SetCustomUI(mCustomUI);
    return root;
  }
  catch (...)
  {
    // After a throw the custom UI, root and view are all dropped, so the next call starts over.
    delete mCustomUI;
    mCustomUI = nullptr;
    delete root;
    mView = nullptr;
    return nullptr;
  }
}

void PlugProcess::ViewRect(Rect* out)
{
  if (!mPlug || AnyNull(out)) return;
  try
  {
    if (PlugCustomUI* customUI = CustomUI())
    {
      customUI->GetRect(&mViewRect.left, &mViewRect.top, &mViewRect.right, &mViewRect.bottom);
    }
  }
  catch (...)
  {}
  // Without a custom UI the rectangle is built from the editor's size.
  if (!mCustomUI && Graphics())
  {
    // Without a window of its own the editor still has its size.
    mViewRect =
      Rect{0, 0, static_cast<int16_t>(Graphics()->EditorHeight()), static_cast<int16_t>(Graphics()->EditorWidth())};
  }
  *out = mViewRect;
}

void PlugProcess::SetViewPort(void* port)
{
  mHostPort = port;
  CEffectProcess::SetViewPort(port);
  try
  {
    if (port)
    {
      if (mCustomUI)
      {
        // A throw from Open, such as a failed window creation, is swallowed by the catch below.
        mCustomUI->Open(Host().PortWindow(port), mOpenArgs[0], mOpenArgs[1]);
        mCustomUI->Draw(mViewRect.left, mViewRect.top, mViewRect.right, mViewRect.bottom);
      }
    }
    else
    {
      // A null port closes the window and resets the view's state.
      if (mCustomUI) mCustomUI->Close();
      if (mView) mView->SetState(0);
    }
  }
  catch (...)
  {}
}

int32_t PlugProcess::ControlIndexAtPoint(Point, int32_t* controlIndex)
{
  if (AnyNull(controlIndex)) return kChunkRangeErr;
  IGraphics* editor = Graphics();
  // -1 means no click and maps to control 0; parameter p maps to p + kFirstParamControl.
  const int32_t param = editor ? editor->TakeLastClickedParam() : -1;
  *controlIndex = param >= 0 ? param + kFirstParamControl : 0;
  return kNoErr;
}

void PlugProcess::ConnectSideChain()
{
  SetSideChainFlag(true);
  if (mPlug) mPlug->SetSideChainConnected(true);
}

void PlugProcess::DisconnectSideChain()
{
  SetSideChainFlag(false);
  if (mPlug) mPlug->SetSideChainConnected(false);
}

void PlugProcess::RequestViewResize()
{
  // The window is closed before the host is asked to resize.
  if (mCustomUI) mCustomUI->Close();
  if (mPlug) mPlug->EditorResizeDone();
  uint8_t token[kTokenSize] = {};
  const int32_t address = HostAddress();
  // Six 32-bit fields, with the host address first and last, and a 16-bit length at offset 36
  // copied in native byte order.
  WriteInt32(token + 0, address);
  WriteInt32(token + 4, FourCC("SETV"));
  WriteInt32(token + 8, FourCC("WNRS"));
  WriteInt32(token + 12, FourCC("DGDN"));
  WriteInt32(token + 16, FourCC("Proc"));
  WriteInt32(token + 20, address);
  const int16_t length = 38;
  std::memcpy(token + 36, &length, sizeof length);
  Host().DispatchToken(token);
}

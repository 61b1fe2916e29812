/*
 * Declares the abstract interfaces exchanged with a VST 3 host, grouped by which side implements
 * them. Each class appends its methods after the slots it inherits, starting from FUnknown's
 * three, and carries a static iid built by Uid::FromWords at compile time. AnswerQuery compares a
 * requested identifier with that iid byte for byte. Callers such as SingleComponentEffect's host
 * reach these methods only through the vtables, so order and parameter types here fix the binary
 * layout.
 */
#pragma once
// The VST 3 interfaces this system implements or calls, in their binary slot
// order: pure virtual methods only, single inheritance, no data, no destructor,
// no overloads (some compilers group overloads in the table).

#include "platform/vst3sdk/VstRecords.h"

namespace Vst {

// Only pointers or references to these types appear below, so incomplete declarations suffice;
// IContextMenuTarget and ContextMenuItem get no definition in this file.
class IPlugView;
class IPlugFrame;
class IBStream;
class IMessage;
class IComponentHandler;
class IParamValueQueue;
class IContextMenuTarget;
struct ContextMenuItem;  // passed by reference only

// ---- implemented by the module ----

class IPluginFactory : public FUnknown
{
public:
  virtual tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 PLUGIN_API countClasses() = 0;
  virtual tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) = 0;
  // cid and iid are raw pointers to 16 bytes each; Uid::Equals compares exactly those bytes and
  // treats a null pointer as no match.
  virtual tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) = 0;

  // FromWords orders bytes COM-style on Windows and most significant first elsewhere, so the same
  // four words give different bytes on the two kinds of platform.
  static constexpr Uid iid = Uid::FromWords(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
};

// Single inheritance appends getClassInfo2 after createInstance, so a caller holding only
// IPluginFactory still sees a valid prefix of the same table.
class IPluginFactory2 : public IPluginFactory
{
public:
  virtual tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) = 0;

  static constexpr Uid iid = Uid::FromWords(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
};

class IPluginFactory3 : public IPluginFactory2
{
public:
  virtual tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  // The context arrives as a bare FUnknown; any host interface, such as IHostApplication, must be
  // obtained from it through queryInterface.
  virtual tresult PLUGIN_API setHostContext(FUnknown* context) = 0;

  static constexpr Uid iid = Uid::FromWords(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
};

class IPluginBase : public FUnknown
{
public:
  // IComponent and IEditController each derive from IPluginBase without virtual inheritance, so an
  // object implementing both holds two IPluginBase bases; one override fills both tables, and a
  // cast to IPluginBase must pick one path to avoid ambiguity.
  virtual tresult PLUGIN_API initialize(FUnknown* context) = 0;
  virtual tresult PLUGIN_API terminate() = 0;

  static constexpr Uid iid = Uid::FromWords(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
};

class IComponent : public IPluginBase
{
public:
  virtual tresult PLUGIN_API getControllerClassId(TUID classId) = 0;
  virtual tresult PLUGIN_API setIoMode(IoMode mode) = 0;
  virtual int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) = 0;
  virtual tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
  virtual tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  virtual tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
  // TBool is an integer byte, so a state should be tested against zero rather than compared with
  // 1.
  virtual tresult PLUGIN_API setActive(TBool state) = 0;
  // The component's setState/getState slots. IEditController has two slots of the
  // same signature; distinct names let one object answer the two pairs differently.
  virtual tresult PLUGIN_API setStateOfComponent(IBStream* state) = 0;
  virtual tresult PLUGIN_API getStateOfComponent(IBStream* state) = 0;

  static constexpr Uid iid = Uid::FromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
};

class IAudioProcessor : public FUnknown
{
public:
  // numIns and numOuts are the entry counts of inputs and outputs, one arrangement per bus in bus
  // index order.
  virtual tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                                int32 numOuts) = 0;
  virtual tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
  // SingleComponentEffect::setupProcessing consults this method before recording a set-up, so both
  // must agree on which sample sizes are supported.
  virtual tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 PLUGIN_API getLatencySamples() = 0;
  virtual tresult PLUGIN_API setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult PLUGIN_API setProcessing(TBool state) = 0;
  // Runs after setupProcessing; SingleComponentEffect's canProcessBlock rejects a block whose
  // frame count is negative or above the recorded maximum.
  virtual tresult PLUGIN_API process(ProcessData& data) = 0;
  virtual uint32 PLUGIN_API getTailSamples() = 0;

  static constexpr Uid iid = Uid::FromWords(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
};

class IEditController : public IPluginBase
{
public:
  virtual tresult PLUGIN_API setComponentState(IBStream* state) = 0;
  virtual tresult PLUGIN_API setState(IBStream* state) = 0;
  virtual tresult PLUGIN_API getState(IBStream* state) = 0;
  virtual int32 PLUGIN_API getParameterCount() = 0;
  // paramIndex is a position from 0 to getParameterCount() minus one, not a ParamID; the methods
  // after it address parameters by ParamID.
  virtual tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  // String128 decays to a pointer to 128 char16 units, so the text written, terminator included,
  // must fit in 128 units.
  virtual tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
  virtual tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
  // This and plainParamToNormalized form a pair for one id: one maps a normalized value to the
  // plain scale, the other maps back.
  virtual ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue PLUGIN_API getParamNormalized(ParamID id) = 0;
  virtual tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) = 0;
  // The handler is the controller's route back to the host for the beginEdit, performEdit and
  // endEdit calls of IComponentHandler.
  virtual tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* PLUGIN_API createView(FIDString name) = 0;

  static constexpr Uid iid = Uid::FromWords(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
};

class IEditController2 : public FUnknown
{
public:
  virtual tresult PLUGIN_API setKnobMode(int32 mode) = 0;
  // A nonzero onlyCheck asks only whether help is available, without opening it; openAboutBox
  // takes the same flag.
  virtual tresult PLUGIN_API openHelp(TBool onlyCheck) = 0;
  virtual tresult PLUGIN_API openAboutBox(TBool onlyCheck) = 0;

  static constexpr Uid iid = Uid::FromWords(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
};

class IConnectionPoint : public FUnknown
{
public:
  virtual tresult PLUGIN_API connect(IConnectionPoint* other) = 0;
  virtual tresult PLUGIN_API disconnect(IConnectionPoint* other) = 0;
  virtual tresult PLUGIN_API notify(IMessage* message) = 0;

  static constexpr Uid iid = Uid::FromWords(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
};

class IUnitInfo : public FUnknown
{
public:
  virtual int32 PLUGIN_API getUnitCount() = 0;
  virtual tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
  virtual int32 PLUGIN_API getProgramListCount() = 0;
  virtual tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
  // Program calls address a list by ProgramListID and a program by its index within that list;
  // text comes back in 128-unit buffers.
  virtual tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
  virtual tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                            String128 attributeValue) = 0;
  virtual tresult PLUGIN_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
  virtual tresult PLUGIN_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                 String128 name) = 0;
  virtual UnitID PLUGIN_API getSelectedUnit() = 0;
  virtual tresult PLUGIN_API selectUnit(UnitID unitId) = 0;
  virtual tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                          UnitID& unitId) = 0;
  // One int32 carries either a program list ID or a unit ID, so the receiver has to tell the two
  // apart.
  virtual tresult PLUGIN_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;

  static constexpr Uid iid = Uid::FromWords(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
};

class IPlugView : public FUnknown
{
public:
  // Asked before attached; attached then receives the native parent as void* along with the same
  // platform type string that says how to read it.
  virtual tresult PLUGIN_API isPlatformTypeSupported(FIDString type) = 0;
  virtual tresult PLUGIN_API attached(void* parent, FIDString type) = 0;
  virtual tresult PLUGIN_API removed() = 0;
  virtual tresult PLUGIN_API onWheel(float distance) = 0;
  virtual tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult PLUGIN_API getSize(ViewRect* size) = 0;
  virtual tresult PLUGIN_API onSize(ViewRect* newSize) = 0;
  virtual tresult PLUGIN_API onFocus(TBool state) = 0;
  // The frame set here gives the view IPlugFrame::resizeView for asking the host to change its
  // size.
  virtual tresult PLUGIN_API setFrame(IPlugFrame* frame) = 0;
  virtual tresult PLUGIN_API canResize() = 0;
  virtual tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) = 0;

  static constexpr Uid iid = Uid::FromWords(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
};

// ---- implemented by the host ----

class IHostApplication : public FUnknown
{
public:
  virtual tresult PLUGIN_API getName(String128 name) = 0;
  // TUID parameters decay to char8 pointers, so cid and iid each point at the first byte of a
  // 16-byte identifier.
  virtual tresult PLUGIN_API createInstance(TUID cid, TUID iid, void** obj) = 0;

  static constexpr Uid iid = Uid::FromWords(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
};

class IBStream : public FUnknown
{
public:
  // seek takes its mode as a plain int32, so these enumerators must keep the values 0, 1 and 2
  // across the boundary.
  enum IStreamSeekMode : int32
  {
    kIBSeekSet = 0,
    kIBSeekCur = 1,
    kIBSeekEnd = 2
  };
  // numBytesRead reports how many bytes actually arrived, which can be fewer than numBytes near
  // the end of the stream.
  virtual tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  virtual tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult PLUGIN_API tell(int64* pos) = 0;

  static constexpr Uid iid = Uid::FromWords(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
};

class IParamValueQueue : public FUnknown
{
public:
  // A queue holds one parameter's changes within a block; points run from index 0 to
  // getPointCount() minus one, each with a sample offset.
  virtual ParamID PLUGIN_API getParameterId() = 0;
  virtual int32 PLUGIN_API getPointCount() = 0;
  virtual tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
  virtual tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;

  static constexpr Uid iid = Uid::FromWords(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
};

class IParameterChanges : public FUnknown
{
public:
  virtual int32 PLUGIN_API getParameterCount() = 0;
  virtual IParamValueQueue* PLUGIN_API getParameterData(int32 index) = 0;
  virtual IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) = 0;

  static constexpr Uid iid = Uid::FromWords(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
};

class IEventList : public FUnknown
{
public:
  virtual int32 PLUGIN_API getEventCount() = 0;
  virtual tresult PLUGIN_API getEvent(int32 index, Event& e) = 0;
  virtual tresult PLUGIN_API addEvent(Event& e) = 0;

  static constexpr Uid iid = Uid::FromWords(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
};

class IComponentHandler : public FUnknown
{
public:
  // performEdit calls for a parameter belong between beginEdit and endEdit for the same id.
  virtual tresult PLUGIN_API beginEdit(ParamID id) = 0;
  virtual tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult PLUGIN_API endEdit(ParamID id) = 0;
  virtual tresult PLUGIN_API restartComponent(int32 flags) = 0;

  static constexpr Uid iid = Uid::FromWords(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
};

class IContextMenu : public FUnknown
{
public:
  virtual int32 PLUGIN_API getItemCount() = 0;
  virtual tresult PLUGIN_API getItem(int32 index, ContextMenuItem& item, IContextMenuTarget** target) = 0;
  virtual tresult PLUGIN_API addItem(const ContextMenuItem& item, IContextMenuTarget* target) = 0;
  virtual tresult PLUGIN_API removeItem(const ContextMenuItem& item, IContextMenuTarget* target) = 0;
  virtual tresult PLUGIN_API popup(int32 x, int32 y) = 0;

  static constexpr Uid iid = Uid::FromWords(0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D);
};

class IComponentHandler3 : public FUnknown
{
public:
  virtual IContextMenu* PLUGIN_API createContextMenu(IPlugView* plugView, const ParamID* paramId) = 0;

  static constexpr Uid iid = Uid::FromWords(0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB);
};

class IPlugFrame : public FUnknown
{
public:
  virtual tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) = 0;

  static constexpr Uid iid = Uid::FromWords(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
};

// Only passed through IConnectionPoint::notify; its own methods are never called.
class IMessage : public FUnknown
{
public:
  static constexpr Uid iid = Uid::FromWords(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
};

}  // namespace Vst

/*
 * Each fake implements one VST3 host-side interface over plain public members that the tests set
 * and read. FakeUnknown supplies reference counting and the base interface lookup. The other
 * classes derive from it to record calls (edits, menu popups, resize requests) or to serve data
 * (stream bytes, parameter queues, events). Because a count only moves a number, a test can check
 * after a call that the module released every reference it took. FakeHandler adds a second
 * interface whose lookup depends on whether a context menu is attached, and createContextMenu
 * hands out that menu.
 */
#pragma once
// Host objects for the interface tests: they count the references a module
// holds, record what it calls and never delete themselves.

#include "platform/vst3sdk/VstInterfaces.h"
#include "platform/vst3sdk/VstStrings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

template <class I>
class FakeUnknown : public I
{
public:
  Vst::tresult PLUGIN_API queryInterface(const Vst::TUID iid, void** obj) override
  {
    if (I::iid.Equals(iid) || Vst::FUnknown::iid.Equals(iid))
    {
      addRef();
      *obj = static_cast<I*>(this);
      return Vst::kResultOk;
    }
    *obj = nullptr;
    return Vst::kNoInterface;
  }
  Vst::uint32 PLUGIN_API addRef() override { return static_cast<Vst::uint32>(++mRefs); }
  // Release never destroys the object, so one release too many shows up as a negative mRefs.
  Vst::uint32 PLUGIN_API release() override { return static_cast<Vst::uint32>(--mRefs); }
  int mRefs = 0;
};

class FakeApplication : public FakeUnknown<Vst::IHostApplication>
{
public:
  // With the default name the effect identifies its host as HostReaper, as the controller tests
  // expect.
  explicit FakeApplication(const char* name = "Reaper") : mName(name) {}
  Vst::tresult PLUGIN_API getName(Vst::String128 name) override
  {
    Vst::Str8ToStr16(name, mName.c_str());
    return Vst::kResultOk;
  }
  // The module cannot get objects from this host; every request returns kNotImplemented.
  Vst::tresult PLUGIN_API createInstance(Vst::TUID, Vst::TUID, void**) override { return Vst::kNotImplemented; }
  std::string mName;
};

class FakeContextMenu : public FakeUnknown<Vst::IContextMenu>
{
public:
  // The menu is empty and refuses item changes; only popup succeeds, and it records its
  // coordinates.
  Vst::int32 PLUGIN_API getItemCount() override { return 0; }
  Vst::tresult PLUGIN_API getItem(Vst::int32, Vst::ContextMenuItem&, Vst::IContextMenuTarget**) override
  {
    return Vst::kResultFalse;
  }
  Vst::tresult PLUGIN_API addItem(const Vst::ContextMenuItem&, Vst::IContextMenuTarget*) override
  {
    return Vst::kResultFalse;
  }
  Vst::tresult PLUGIN_API removeItem(const Vst::ContextMenuItem&, Vst::IContextMenuTarget*) override
  {
    return Vst::kResultFalse;
  }
  Vst::tresult PLUGIN_API popup(Vst::int32 x, Vst::int32 y) override
  {
    mPopups.emplace_back(x, y);
    return Vst::kResultOk;
  }
  std::vector<std::pair<int, int>> mPopups;
};

// Records edits and restarts as text ("begin 3", "perform 3 0.5", "end 3", "restart 8").
// It answers for IComponentHandler3 when mMenu is set.
class FakeHandler : public FakeUnknown<Vst::IComponentHandler>, public Vst::IComponentHandler3
{
public:
  Vst::tresult PLUGIN_API queryInterface(const Vst::TUID iid, void** obj) override
  {
    // IComponentHandler3 is offered only while mMenu is set, so leaving it null gives a handler
    // without menu support.
    if (mMenu && Vst::IComponentHandler3::iid.Equals(iid))
    {
      addRef();
      *obj = static_cast<Vst::IComponentHandler3*>(this);
      return Vst::kResultOk;
    }
    return FakeUnknown<Vst::IComponentHandler>::queryInterface(iid, obj);
  }
  // Both bases declare addRef and release; these overrides route both to the single counter in
  // FakeUnknown.
  Vst::uint32 PLUGIN_API addRef() override { return FakeUnknown<Vst::IComponentHandler>::addRef(); }
  Vst::uint32 PLUGIN_API release() override { return FakeUnknown<Vst::IComponentHandler>::release(); }

  Vst::tresult PLUGIN_API beginEdit(Vst::ParamID id) override { return Record("begin " + std::to_string(id)); }
  Vst::tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue v) override
  {
    char text[32];
    // %g keeps the text short, so 0.25 is recorded as "perform 0 0.25".
    std::snprintf(text, sizeof(text), " %g", v);
    return Record("perform " + std::to_string(id) + text);
  }
  Vst::tresult PLUGIN_API endEdit(Vst::ParamID id) override { return Record("end " + std::to_string(id)); }
  Vst::tresult PLUGIN_API restartComponent(Vst::int32 flags) override
  {
    return Record("restart " + std::to_string(flags));
  }
  Vst::IContextMenu* PLUGIN_API createContextMenu(Vst::IPlugView* view, const Vst::ParamID* id) override
  {
    mMenuView = view;
    // A null id is recorded as -1, which no ParamID can equal once widened to 64 bits.
    mMenuParam = id ? static_cast<int64_t>(*id) : -1;
    // The menu is handed out with one reference added, so its mRefs returns to 0 only once the
    // module releases it.
    mMenu->addRef();
    return mMenu;
  }

  Vst::tresult Record(const std::string& call)
  {
    mCalls.push_back(call);
    return Vst::kResultOk;
  }

  std::vector<std::string> mCalls;
  FakeContextMenu* mMenu = nullptr;
  Vst::IPlugView* mMenuView = nullptr;
  int64_t mMenuParam = -1;
};

// Bytes in memory. Reads deliver what is left (failing once nothing is left
// when mFailAtEnd is set); writes beyond mWriteLimit bytes are cut short, or
// refused when mRefuseOverLimit is set.
class FakeStream : public FakeUnknown<Vst::IBStream>
{
public:
  FakeStream() = default;
  explicit FakeStream(std::vector<uint8_t> bytes) : mData(std::move(bytes)) {}

  Vst::tresult PLUGIN_API read(void* buffer, Vst::int32 n, Vst::int32* got) override
  {
    const size_t left = mData.size() - mPos;
    // A negative n reads nothing; otherwise take is capped by the bytes left and, when positive,
    // by mReadLimit. Example: 10 bytes, mPos 6, n 8 and mReadLimit 3 give take 3.
    size_t take = n < 0 ? 0 : std::min(left, static_cast<size_t>(n));
    if (mReadLimit > 0) take = std::min(take, static_cast<size_t>(mReadLimit));
    std::copy(mData.begin() + static_cast<std::ptrdiff_t>(mPos),
              mData.begin() + static_cast<std::ptrdiff_t>(mPos + take), static_cast<uint8_t*>(buffer));
    mPos += take;
    if (got) *got = static_cast<Vst::int32>(take);
    // Only a read that asked for bytes and got none fails, and only with mFailAtEnd; a short read
    // still returns kResultOk and reports its count in got.
    return take == 0 && n > 0 && mFailAtEnd ? Vst::kResultFalse : Vst::kResultOk;
  }
  Vst::tresult PLUGIN_API write(void* buffer, Vst::int32 n, Vst::int32* written) override
  {
    size_t take = static_cast<size_t>(n);
    // Example: limit 10 and 8 bytes held, a 5-byte write keeps 2 bytes, or appends nothing and
    // fails when mRefuseOverLimit is set. A limit of -1 means none.
    if (mWriteLimit >= 0 && mData.size() + take > static_cast<size_t>(mWriteLimit))
    {
      if (mRefuseOverLimit) return Vst::kResultFalse;
      take = static_cast<size_t>(mWriteLimit) - mData.size();
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    mData.insert(mData.end(), bytes, bytes + take);
    if (written) *written = static_cast<Vst::int32>(take);
    return Vst::kResultOk;
  }
  // Neither seek nor tell is offered, so the code under test has to read and write in sequence.
  Vst::tresult PLUGIN_API seek(Vst::int64, Vst::int32, Vst::int64*) override { return Vst::kNotImplemented; }
  Vst::tresult PLUGIN_API tell(Vst::int64*) override { return Vst::kNotImplemented; }

  std::vector<uint8_t> mData;
  // The read position only; writes always append at the end.
  size_t mPos = 0;
  bool mFailAtEnd = false;
  int32_t mReadLimit = 0;  // most bytes one read hands over; 0 for no limit
  int64_t mWriteLimit = -1;
  bool mRefuseOverLimit = false;
};

class FakeQueue final : public FakeUnknown<Vst::IParamValueQueue>
{
public:
  explicit FakeQueue(Vst::ParamID id) : mId(id) {}
  Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
  Vst::int32 PLUGIN_API getPointCount() override { return static_cast<Vst::int32>(mPoints.size()); }
  Vst::tresult PLUGIN_API getPoint(Vst::int32 index, Vst::int32& offset, Vst::ParamValue& value) override
  {
    // Out-of-range indices fail, and so does every index while mUnreadable is set; offset and
    // value are then left untouched.
    if (index < 0 || index >= getPointCount() || mUnreadable) return Vst::kResultFalse;
    offset = mPoints[static_cast<size_t>(index)].first;
    value = mPoints[static_cast<size_t>(index)].second;
    return Vst::kResultOk;
  }
  Vst::tresult PLUGIN_API addPoint(Vst::int32 offset, Vst::ParamValue value, Vst::int32& index) override
  {
    // The new point's index is the count before adding; points stay in call order and are not
    // sorted by offset.
    index = getPointCount();
    mPoints.emplace_back(offset, value);
    return Vst::kResultOk;
  }
  Vst::ParamID mId;
  std::vector<std::pair<Vst::int32, Vst::ParamValue>> mPoints;
  bool mUnreadable = false;
};

class FakeChanges : public FakeUnknown<Vst::IParameterChanges>
{
public:
  Vst::int32 PLUGIN_API getParameterCount() override { return static_cast<Vst::int32>(mQueues.size()); }
  Vst::IParamValueQueue* PLUGIN_API getParameterData(Vst::int32 index) override
  {
    // The pointers point into mQueues, so a later addParameterData or Add that grows the vector
    // can invalidate them.
    return index >= 0 && index < getParameterCount() ? &mQueues[static_cast<size_t>(index)] : nullptr;
  }
  Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID& id, Vst::int32& index) override
  {
    index = getParameterCount();
    mQueues.emplace_back(id);
    return &mQueues.back();
  }
  // A queue for id with points at the given offsets and values.
  FakeQueue& Add(Vst::ParamID id, std::vector<std::pair<Vst::int32, Vst::ParamValue>> points)
  {
    mQueues.emplace_back(id);
    mQueues.back().mPoints = std::move(points);
    return mQueues.back();
  }
  std::vector<FakeQueue> mQueues;
};

class FakeEvents : public FakeUnknown<Vst::IEventList>
{
public:
  Vst::int32 PLUGIN_API getEventCount() override { return static_cast<Vst::int32>(mEvents.size()); }
  Vst::tresult PLUGIN_API getEvent(Vst::int32 index, Vst::Event& e) override
  {
    // mUnreadable names the one index that fails to read, -1 for none, so a single unreadable
    // event can sit among readable ones.
    if (index < 0 || index >= getEventCount() || index == mUnreadable) return Vst::kResultFalse;
    e = mEvents[static_cast<size_t>(index)];
    return Vst::kResultOk;
  }
  Vst::tresult PLUGIN_API addEvent(Vst::Event& e) override
  {
    mEvents.push_back(e);
    return Vst::kResultOk;
  }
  std::vector<Vst::Event> mEvents;
  int mUnreadable = -1;
};

class FakeFrame : public FakeUnknown<Vst::IPlugFrame>
{
public:
  Vst::tresult PLUGIN_API resizeView(Vst::IPlugView* view, Vst::ViewRect* rect) override
  {
    mView = view;
    // The requested rect is copied; the frame accepts every request and resizes nothing itself.
    mRect = *rect;
    ++mRequests;
    return Vst::kResultOk;
  }
  Vst::IPlugView* mView = nullptr;
  Vst::ViewRect mRect{};
  int mRequests = 0;
};

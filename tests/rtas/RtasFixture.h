/*
 * Helpers that drive the plug-in through the RTAS library the way a host does. ScriptedHost
 * installs itself as the global host for its lifetime and records version queries, dispatched
 * tokens and unregistrations. ControlLog turns control notifications into strings that tests
 * compare. Instance builds a group, makes a process for one effect type, attaches the log and
 * initialises it, then keeps the plug-in pointer. HostSets maps a plain parameter value to a
 * control value through the control's discrete or continuous mapping and delivers it; parameter i
 * lives at control i + 2.
 */
#pragma once

#include "platform/rtaslib/RtasGroup.h"
#include "platform/rtaslib/RtasHost.h"
#include "platform/rtaslib/RtasModule.h"
#include "rtas/PlugGroup.h"
#include "rtas/PlugProcessRTAS.h"
#include "rtas/PlugRTAS.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rtas_test {

// Host libraries answered by script.
class ScriptedHost : public rtas::HostServices
{
public:
  // The global host is set here and reset to null in the destructor, so each ScriptedHost governs
  // only its own scope.
  ScriptedHost() { rtas::SetHost(this); }
  ~ScriptedHost() override { rtas::SetHost(nullptr); }

  uint16_t Version() override
  {
    ++mVersionCalls;
    return mVersion;
  }
  void DispatchToken(const uint8_t* token) override
  {
    // Each token is copied, kTokenSize bytes, so the record does not depend on the caller's buffer
    // after the call returns.
    std::array<uint8_t, rtas::kTokenSize> copy;
    std::copy(token, token + rtas::kTokenSize, copy.begin());
    mTokens.push_back(copy);
  }
  void UnregisterMidiClient(rtas::DirectMidiClient*) override { ++mUnregistered; }
  void* PortWindow(void* port) override { return port; }
  bool KeyDown(int32_t code) override { return mKeys.count(code) > 0; }

  uint16_t mVersion = 0;
  int mVersionCalls = 0;
  int mUnregistered = 0;
  std::vector<std::array<uint8_t, rtas::kTokenSize>> mTokens;
  std::set<int32_t> mKeys;
};

// What the plug-in sends to the host: "touch 3", "set 3 <value>", "release 3".
class ControlLog : public rtas::ControlListener
{
public:
  void ControlTouched(int32_t index) override { mEvents.push_back("touch " + std::to_string(index)); }
  void ControlSet(int32_t index, int32_t value) override
  {
    mEvents.push_back("set " + std::to_string(index) + " " + std::to_string(value));
  }
  void ControlReleased(int32_t index) override { mEvents.push_back("release " + std::to_string(index)); }
  // The swap empties the log, so each call returns only the events since the previous Take.
  std::vector<std::string> Take()
  {
    std::vector<std::string> events;
    events.swap(mEvents);
    return events;
  }

private:
  std::vector<std::string> mEvents;
};

// The module's group, made as NewPlugIn makes it.
inline std::unique_ptr<rtas::CEffectGroup> MakeGroup()
{
  return std::unique_ptr<rtas::CEffectGroup>(rtas::NewPlugInGroup());
}

// One instance of an effect type, initialised as the host does.
struct Instance
{
  explicit Instance(int32_t typeIndex = 1, int32_t maxRTBlock = 0, int32_t rate = 44100)
  {
    group = MakeGroup();
    owned.reset(group->Type(typeIndex)->NewProcess());
    // process is null if the type's process is not a PlugProcessRTAS.
    process = dynamic_cast<PlugProcessRTAS*>(owned.get());
    // The listener is attached before initialisation, so any notification sent while initialising
    // reaches the log.
    owned->HostSetListener(&log);
    owned->HostInitialize(rate, maxRTBlock);
    plug = process->Plug();
  }

  IParam* Param(int32_t i) const { return plug->Param(i); }

  ControlLog log;
  std::unique_ptr<rtas::CEffectGroup> group;
  // owned is declared after group and so is destroyed first: the process never outlives its group.
  std::unique_ptr<rtas::CEffectProcess> owned;
  PlugProcessRTAS* process = nullptr;
  PlugRTAS* plug = nullptr;
};

// A host change as the library delivers it: the control's new value, then the hook.
inline void HostSets(rtas::CEffectProcess* process, int32_t param, double value)
{
  rtas::CPluginControl* control = process->Control(param + 2);
  // Discrete controls take the value truncated to an integer; continuous ones take it unchanged.
  const int32_t cv = control->AsDiscrete() ? control->AsDiscrete()->DiscreteToControl(static_cast<int32_t>(value))
                                           : control->AsContinuous()->ContinuousToControl(value);
  process->HostSetControlValue(param + 2, cv);
}

inline void HostSets(Instance& instance, int32_t param, double value)
{
  HostSets(instance.owned.get(), param, value);
}

}  // namespace rtas_test

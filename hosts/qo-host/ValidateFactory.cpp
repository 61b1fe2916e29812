// qo-host validate, factory and classes: the module's exports and factory, its
// class records, and how instances are made, initialized and released.

#include <algorithm>
#include <cstring>
#include <iterator>

#include "hosts/qo-host/Text.h"
#include "hosts/qo-host/Validate.h"

namespace qohost {

namespace {
// How many create, initialize, terminate and release cycles CheckInstances runs for each effect
// class.
constexpr int kLifecycles = 20;
}  // namespace

std::vector<ClassRecord> CheckModuleAndFactory(Module& module, Report& report)
{
  IPluginFactory* factory = module.Factory();
#if defined(_WIN32)
  // The expected entry-point names depend on the platform the host is built for.
  report.Check("factory.entry-functions", "the module exports InitDll and ExitDll", module.HasEntryFunctions());
#elif defined(QO_MAC)
  report.Check("factory.entry-functions", "the module exports bundleEntry and bundleExit", module.HasEntryFunctions());
#else
  report.Check("factory.entry-functions", "the module exports ModuleEntry and ModuleExit", module.HasEntryFunctions());
#endif
  {
    // The second factory sits in a scoped IPtr, so its reference is dropped before the checks go
    // on. Only pointer identity is compared.
    IPtr<IPluginFactory> again = module.FactoryAgain();
    report.Check("factory.same-again", "GetPluginFactory answers the same factory again", again.Get() == factory);
  }
  PFactoryInfo info{};
  report.Check("factory.record", "factory record", factory->getFactoryInfo(&info) == kResultOk);

  const std::vector<ClassRecord> classes = ReadClasses(factory);
  // The class-records failure text keeps the last problem found; each later problem overwrites an
  // earlier one.
  std::string failure =
    static_cast<int32>(classes.size()) == factory->countClasses() ? "" : "a class record is refused";
  PClassInfo past{};
  // Asking for the index equal to countClasses must fail.
  if (factory->getClassInfo(factory->countClasses(), &past) == kResultOk)
  {
    failure = "getClassInfo answers past the end";
  }
  IPtr<IPluginFactory3> factory3 = Query<IPluginFactory3>(factory);
  for (size_t i = 0; i < classes.size(); ++i)
  {
    PClassInfo first{};
    // Each class is read a second time through plain getClassInfo and compared with the
    // ReadClasses record. The cid is compared in full, and the name up to its fixed size.
    factory->getClassInfo(static_cast<int32>(i), &first);
    const PClassInfo2& second = classes[i].info;
    if (std::memcmp(first.cid, second.cid, sizeof first.cid) != 0 ||
        std::strncmp(first.name, second.name, sizeof first.name) != 0)
    {
      failure = "class " + std::to_string(i) + ": the first and second records differ";
    }
    PClassInfoW wide{};
    // The UTF-16 record is compared only when the factory answers IPluginFactory3 and supplies it.
    // Both names are compared as UTF-8.
    if (factory3 && factory3->getClassInfoUnicode(static_cast<int32>(i), &wide) == kResultOk &&
        Utf8(wide.name) != std::string(second.name, strnlen(second.name, sizeof second.name)))
    {
      failure = "class " + std::to_string(i) + ": the UTF-16 record names it otherwise";
    }
  }
  report.Check("factory.class-records", "class records (" + std::to_string(classes.size()) + ")", failure.empty(),
               failure);

  std::vector<ClassRecord> effects;
  // Only audio effect classes go on to the per-class areas.
  std::copy_if(classes.begin(), classes.end(), std::back_inserter(effects),
               [](const ClassRecord& c) { return c.IsAudioEffect(); });
  report.Check("factory.effect-class", "at least one audio effect class", !effects.empty());

  TUID unknown;
  // The class id is filled with one repeated byte. obj is first pointed at it, so a factory that
  // leaves the out-pointer unchanged instead of nulling it fails the check.
  std::memset(unknown, 0x5A, sizeof unknown);
  void* obj = &unknown;
  const tresult noClass = factory->createInstance(unknown, IComponent::iid.bytes, &obj);
  report.Check("factory.unknown-class", "createInstance of an unknown class answers null and an error",
               noClass != kResultOk && !obj);
  if (effects.empty())
  {
    report.Skip("factory.unknown-interface", "no audio effect class to ask for an unknown interface");
    // Without an effect class there is no known cid to pair with an unknown interface id.
    return effects;
  }
  obj = &unknown;
  // The same filled bytes now serve as an interface id, asked of a real class.
  const tresult noInterface = factory->createInstance(effects.front().info.cid, unknown, &obj);
  report.Check("factory.unknown-interface", "createInstance of an unknown interface answers null and an error",
               noInterface != kResultOk && !obj);
  return effects;
}

void CheckInstances(EffectUnderTest& effect)
{
  std::string failure, twice;
  // The counts from cycle 0, parameters then buses, that every later instance must match.
  int32 firstCounts[2] = {-1, -1};
  // The loop stops at the first lifecycle failure. The initialize-twice problem is kept only from
  // its first cycle and does not stop the loop.
  for (int cycle = 0; cycle < kLifecycles && failure.empty(); ++cycle)
  {
    void* obj = nullptr;
    const tresult made = effect.Factory()->createInstance(effect.Cid(), IComponent::iid.bytes, &obj);
    if (made != kResultOk || !obj)
    {
      failure = "createInstance answered " + std::to_string(made);
      break;
    }
    // Adopt takes over the reference createInstance returned, so Reset below gives the count left
    // after the last release.
    IPtr<IComponent> component = IPtr<IComponent>::Adopt(static_cast<IComponent*>(obj));
    if (component->initialize(&effect.Host().application) != kResultOk)
    {
      failure = "initialize refused";
      break;
    }
    IPtr<IEditController> controller = Query<IEditController>(component.Get());
    auto counts = [&](int32 out[2]) {
      // With no controller interface the parameter count is 0. The bus count sums audio and event
      // buses in both directions.
      out[0] = controller ? controller->getParameterCount() : 0;
      out[1] = 0;
      for (MediaType type : {kAudio, kEvent})
      {
        for (BusDirection dir : {kInput, kOutput})
        {
          out[1] += component->getBusCount(type, dir);
        }
      }
    };
    int32 before[2], after[2];
    counts(before);
    // The component was initialized just above, and the controller comes from it by query.
    // Initializing again through the controller must answer kResultFalse and change neither count.
    // Without a controller, second is kResultFalse and the counts match, so the check passes.
    const tresult second = controller ? controller->initialize(&effect.Host().application) : kResultFalse;
    counts(after);
    if (twice.empty() && (second != kResultFalse || before[0] != after[0] || before[1] != after[1]))
    {
      twice = "answered " + std::to_string(second) + "; parameters " + std::to_string(before[0]) + " -> " +
              std::to_string(after[0]) + ", buses " + std::to_string(before[1]) + " -> " + std::to_string(after[1]);
    }
    if (cycle == 0)
    {
      std::copy(after, after + 2, firstCounts);
    }
    else if (after[0] != firstCounts[0] || after[1] != firstCounts[1])
    {
      failure = "instance " + std::to_string(cycle) + " publishes other counts than the first";
    }
    // The controller is terminated before the component, and its reference is dropped first, so
    // the component's Reset sees the final count.
    if (controller)
    {
      controller->terminate();
    }
    component->terminate();
    controller.Reset();
    const uint32 left = component.Reset();
    if (left != 0 && failure.empty())
    {
      failure = "the last release answered " + std::to_string(left) + ", not 0";
    }
  }
  effect.Check("factory.lifecycle",
               "create, initialize, terminate and release " + std::to_string(kLifecycles) + " times", failure.empty(),
               failure);
  effect.Check("factory.initialize-twice", "a second initialize answers kResultFalse and publishes nothing twice",
               twice.empty(), twice);
}

void CheckHostObjectsReleased(EffectUnderTest& effect)
{
  HostContext& host = effect.Host();
  // Every area has released its instances by now. Each reference count is passed to Format as a
  // double.
  effect.Check("factory.host-objects-released", "the module released the host's objects",
               host.application.References() == 0 && host.handler.References() == 0,
               Format("%g references to the host application", host.application.References()) +
                 Format(" and %g to the component handler left", host.handler.References()));
}

}  // namespace qohost

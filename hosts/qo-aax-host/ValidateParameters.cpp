// parameters.*: the host parameters an instance publishes, and changes the
// host makes to them, from its own thread too.

#include <atomic>
#include <cmath>
#include <set>
#include <thread>

#include "hosts/qo-aax-host/Validate.h"

namespace qoaax {

namespace {

// Returns the change count the instance reports. The call's result is ignored, so a failing call
// reads as 0 changes.
int32_t Changes(AAX_IEffectParameters* p)
{
  int32_t changes = 0;
  p->GetNumberOfChanges(&changes);
  return changes;
}

// What is wrong with the published parameters; empty when nothing is.
std::string ParameterFault(HostInstance& instance)
{
  // Returns the first fault it finds, so identifiers after a faulty one are not examined.
  AAX_IEffectParameters* p = instance.Parameters();
  std::set<std::string> seen;
  for (const std::string& id : instance.ParameterIds())
  {
    // Every field starts at a value that fails its check: an empty name, zero steps, type -1,
    // values -1.0. A getter that writes nothing therefore shows up as a fault.
    char name[64] = {};
    int32_t steps = 0;
    int32_t type = -1;
    double value = -1.0;
    double initial = -1.0;
    p->GetParameterName(id.c_str(), name, sizeof name);
    p->GetParameterNumberOfSteps(id.c_str(), &steps);
    p->GetParameterType(id.c_str(), &type);
    p->GetParameterDefaultNormalizedValue(id.c_str(), &initial);
    p->GetParameterNormalizedValue(id.c_str(), &value);
    // Each identifier must appear only once in the published list.
    if (!seen.insert(id).second) return "identifier " + id + " twice";
    if (!name[0]) return id + " has no name";
    if (type != AAX_eParameterType_Discrete && type != AAX_eParameterType_Continuous) return id + " has no type";
    if (steps < 2) return id + " has fewer than 2 steps";
    // The negated range tests also catch NaN, which fails every comparison.
    if (!(initial >= 0.0 && initial <= 1.0) || !(value >= 0.0 && value <= 1.0)) return id + " reads outside 0..1";
    // Each identifier must give a non-empty text at both ends and the middle of its range.
    for (double x : {0.0, 0.5, 1.0})
    {
      char text[64] = {};
      if (p->GetParameterStringFromValue(id.c_str(), x, text, sizeof text) != AAX_SUCCESS || !text[0])
      {
        return id + " has no text for " + std::to_string(x);
      }
    }
  }
  return {};
}

}  // namespace

void CheckParameters(ModuleUnderTest& m)
{
  std::unique_ptr<HostInstance> instance = m.MakeInstance(m.MainComponent());
  if (!instance) return;
  AAX_IEffectParameters* p = instance->Parameters();
  const std::vector<std::string> ids = instance->ParameterIds();
  char bypass[64] = {};
  p->GetMasterBypassParameter(bypass, sizeof bypass);
  // An empty list fails here instead of reaching front(). The name the bypass getter writes must
  // equal the first identifier exactly.
  m.Check("parameters.bypass-first", "the master bypass is the first host parameter",
          !ids.empty() && ids.front() == bypass, "bypass \"" + std::string(bypass) + "\"");
  const std::string fault = ParameterFault(*instance);
  m.Check("parameters.published", "identifiers, names, types, steps, values and texts", fault.empty(), fault);

  // A fixed seed gives the same values on every run.
  qohost::Rng noise(7);
  std::string detail;
  bool changesOk = true;
  for (const std::string& id : ids)
  {
    const double x = noise.Uniform();
    const int32_t before = Changes(p);
    const AAX_Result result = p->ApplyHostParameterChange(id.c_str(), x);
    // The value read back must equal the one applied exactly, and the count must rise by exactly
    // one. The loop stops at the first identifier that fails.
    if (result != AAX_SUCCESS || instance->NormalizedValue(id) != x || Changes(p) != before + 1)
    {
      changesOk = false;
      detail = id + ": result " + std::to_string(result);
      break;
    }
  }
  m.Check("parameters.host-change", "a host change sets the value and counts one change", changesOk, detail);

  // The count is taken just before the refused change, so any counted change shows up.
  const int32_t before = Changes(p);
  const AAX_Result unknown = p->ApplyHostParameterChange("no such parameter", 0.5);
  m.Check("parameters.unknown-id", "a change of an unknown identifier is refused and not counted",
          unknown == AAX_ERROR_INVALID_PARAMETER_ID && Changes(p) == before, "result " + std::to_string(unknown));

  // The host's automation thread changes parameters, the master bypass among
  // them, while its audio thread renders.
  std::atomic<bool> rendering{true};
  // Runs until rendering is cleared. The master bypass alternates between 1.0 and 0.0 on each
  // pass, and every other identifier gets a value from its own seeded generator.
  std::thread automation([&] {
    qohost::Rng values(11);
    bool bypassed = false;
    while (rendering.load())
    {
      for (const std::string& id : ids)
      {
        if (id == bypass) bypassed = !bypassed;
        p->ApplyHostParameterChange(id.c_str(), id == bypass ? (bypassed ? 1.0 : 0.0) : values.Uniform());
      }
    }
  });
  bool finite = true;
  // 100 blocks of 256 frames are rendered. Once one block is not finite, the later blocks still
  // render but are not inspected.
  for (int block = 0; block < 100; ++block)
  {
    FillNoise(*instance, 256, noise);
    instance->Render(256);
    finite = finite && OutputsFinite(*instance, 256);
  }
  // The thread must be joined before the check and before returning, since it still uses p, ids
  // and bypass.
  rendering = false;
  automation.join();
  m.Check("parameters.automation-thread",
          "changes and bypass toggles from a second thread during rendering; output stays finite", finite);
}

}  // namespace qoaax

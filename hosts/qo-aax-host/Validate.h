#pragma once
// What the areas of qo-aax-host validate share: the report, the described
// module, and the one way to make instances. Each area is a file of its own
// (Validate<Area>.cpp).

#include <cstdint>
#include <memory>
#include <string>

#include "hosts/qo-aax-host/Commands.h"
#include "hosts/shared/Report.h"
#include "hosts/shared/Rng.h"

namespace qoaax {

class ModuleUnderTest
{
public:
  ModuleUnderTest(DescribedModule& module, qohost::Report& report) : mModule(module), mReport(report) {}

  DescribedModule& Module() { return mModule; }
  const EffectRecorder& Effect() const { return *mModule.effect; }
  int32_t ComponentCount() const { return static_cast<int32_t>(mModule.effect->mComponents.size()); }
  const ComponentRecorder& Component(int32_t k) const { return *mModule.effect->mComponents[static_cast<size_t>(k)]; }
  // The last component: the widest channel layout.
  int32_t MainComponent() const { return ComponentCount() - 1; }

  void Check(const std::string& id, const std::string& text, bool ok, const std::string& detail = {})
  {
    mReport.Check(id, text, ok, detail);
  }
  void Skip(const std::string& id, const std::string& reason) { mReport.Skip(id, reason); }
  void Note(const std::string& text) { mReport.Note(text); }

  // A new instance of component k at 48 kHz; null after a failure, which is reported.
  std::unique_ptr<HostInstance> MakeInstance(int32_t k);

private:
  DescribedModule& mModule;
  qohost::Report& mReport;
};

// The areas, in the order they run; the description comes first and decides
// whether the others can run.
bool CheckDescription(ModuleUnderTest& m);  // ValidateDescription.cpp
void CheckInstances(ModuleUnderTest& m);    // ValidateDescription.cpp
void CheckParameters(ModuleUnderTest& m);   // ValidateParameters.cpp
void CheckProcessing(ModuleUnderTest& m);   // ValidateProcessing.cpp
void CheckState(ModuleUnderTest& m);        // ValidateState.cpp
void CheckEditor(ModuleUnderTest& m);       // ValidateEditor.cpp
// Last: no object of the module is left.
void CheckUnload(ModuleUnderTest& m);  // ValidateDescription.cpp

// Fills every input of frames frames with noise.
void FillNoise(HostInstance& instance, int32_t frames, qohost::Rng& noise);
// Every output sample of frames frames is finite.
bool OutputsFinite(HostInstance& instance, int32_t frames);

}  // namespace qoaax

#pragma once
// What the areas of qo-host validate share: the report, the effect class under
// test with the one way to make its instances and the one loop over sample
// sizes, and helpers that feed an instance. Each area is a file of its own
// (Validate<Area>.cpp) and runs its checks through an EffectUnderTest.

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "hosts/qo-host/AudioRunner.h"
#include "hosts/qo-host/Common.h"
#include "hosts/qo-host/Module.h"
#include "hosts/qo-host/PluginInstance.h"
#include "hosts/shared/Report.h"
#include "hosts/shared/Rng.h"

namespace qohost {

struct SampleSize
{
  int32 value;
  const char* name;
};

// One effect class of a loaded module, as the areas check it.
class EffectUnderTest
{
public:
  // The prefix goes before every identifier: the class's name when a module has several.
  EffectUnderTest(IPluginFactory* factory, const ClassRecord& effect, Report& report, std::string prefix);

  IPluginFactory* Factory() const { return mFactory; }
  const char8* Cid() const { return mCid; }
  HostContext& Host() { return mHost; }

  void Check(const std::string& id, const std::string& text, bool ok, const std::string& detail = {});
  void Skip(const std::string& id, const std::string& reason);
  void Note(const std::string& text);

  // A new instance, created and initialized as a host does; null after a
  // failure, which is reported.
  std::unique_ptr<PluginInstance> MakeInstance();

  // Runs body once for each sample size the effect accepts. For a size it
  // refuses, each check of ids is reported skipped under SizedId.
  void ForEachSampleSize(std::initializer_list<const char*> ids, const std::function<void(const SampleSize&)>& body);
  // The identifier of a check made once per sample size.
  static std::string SizedId(const char* id, const SampleSize& size);

private:
  IPluginFactory* mFactory;
  const char8* mCid;
  Report& mReport;
  std::string mPrefix;
  HostContext mHost;
  int mAccepts64 = -1;  // unknown until the first loop over sample sizes
};

// The areas, in the order they run. The module and factory checks come first
// and give the audio effect classes; each of the other areas checks one class.
std::vector<ClassRecord> CheckModuleAndFactory(Module& module, Report& report);  // ValidateFactory.cpp
void CheckInstances(EffectUnderTest& effect);                                    // ValidateFactory.cpp
void CheckParameters(EffectUnderTest& effect);                                   // ValidateParameters.cpp
void CheckProcessing(EffectUnderTest& effect);                                   // ValidateProcessing.cpp
void CheckState(EffectUnderTest& effect);                                        // ValidateState.cpp
void CheckView(EffectUnderTest& effect);                                         // ValidateView.cpp
// Last: what the module still holds of the host's objects.
void CheckHostObjectsReleased(EffectUnderTest& effect);  // ValidateFactory.cpp

// printf of one number and one text.
std::string Format(const char* format, double a = 0, const char* b = "");
// Equal within rounding.
bool Close(double a, double b);
void FillNoise(AudioRunner& runner, int32 frames, Rng& rng);
// Parameters a host may automate: no read-only or program-change ones.
std::vector<ParameterInfo> Automatable(const PluginInstance& plugin, bool withBypass);
// Up to four points for about a third of the parameters, at ordered offsets.
void QueueRandom(AudioRunner& runner, const std::vector<ParameterInfo>& params, int32 frames, Rng& rng);
// Gives every automatable parameter but bypass a random value through a 0-frame call.
void RandomizeThroughQueues(PluginInstance& plugin, AudioRunner& runner, Rng& rng);
// Every parameter reads a finite normalised value from 0 to 1.
bool ParamsValid(const PluginInstance& plugin, std::string& detail);
std::vector<double> ParamValues(const PluginInstance& plugin);

}  // namespace qohost

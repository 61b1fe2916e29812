// qo-host info: the factory and class records, and for each audio effect class
// its buses, latency, parameters, units and (with --presets) its programs.

#include <cstdio>
#include <memory>

#include "hosts/qo-host/AudioRunner.h"
#include "hosts/qo-host/Common.h"
#include "hosts/qo-host/Module.h"
#include "hosts/qo-host/PluginInstance.h"
#include "hosts/qo-host/Text.h"
#include "hosts/shared/Options.h"
#include "hosts/shared/Print.h"

namespace qohost {

namespace {

// qo-host's own output; the module's prints go to the null device.
FILE* gOut = stdout;

const char* BusTypeText(BusType type)
{
  // Any type other than main and aux is printed as "other".
  return type == kMain ? "main" : type == kAux ? "aux" : "other";
}

// Prints each bus of the four kinds, numbered from 0 within its kind. The speaker arrangement is
// asked for audio buses only, and is printed only when the processor answers kResultOk.
void PrintBuses(const PluginInstance& plugin)
{
  static const struct
  {
    MediaType type;
    BusDirection dir;
    const char* name;
  } kLists[] = {{kAudio, kInput, "audio input"},
                {kAudio, kOutput, "audio output"},
                {kEvent, kInput, "event input"},
                {kEvent, kOutput, "event output"}};
  for (const auto& list : kLists)
  {
    const std::vector<BusInfo> buses = plugin.Buses(list.type, list.dir);
    for (size_t i = 0; i < buses.size(); ++i)
    {
      const BusInfo& bus = buses[i];
      PrintFormat(gOut, "  %s bus %zu: \"%s\" %s, %d channels", list.name, i, Utf8(bus.name).c_str(),
                  BusTypeText(bus.busType), bus.channelCount);
      SpeakerArrangement arr = 0;
      if (list.type == kAudio &&
          plugin.Processor()->getBusArrangement(list.dir, static_cast<int32>(i), arr) == kResultOk)
      {
        PrintFormat(gOut, " (arrangement 0x%llX)", static_cast<unsigned long long>(arr));
      }
      // Every bus line ends here, with ", default active" only when that flag is set.
      PrintFormat(gOut, "%s\n", bus.flags & BusInfo::kDefaultActive ? ", default active" : "");
    }
  }
}

void PrintParameters(const PluginInstance& plugin)
{
  IEditController* controller = plugin.Controller();
  PrintFormat(gOut, "  parameters: %zu\n", plugin.Parameters().size());
  for (const ParameterInfo& p : plugin.Parameters())
  {
    String128 text{};
    // The text starts empty, so a failed conversion prints "" rather than leftover characters.
    controller->getParamStringByValue(p.id, p.defaultNormalizedValue, text);
    // The default is shown three ways: normalized, converted to plain by the controller, and as
    // the controller's own text.
    PrintFormat(gOut, "    id %s: \"%s\" units \"%s\" steps %d default %.6g (plain %.6g, \"%s\") flags %s unit %d\n",
                IdText(p.id).c_str(), Utf8(p.title).c_str(), Utf8(p.units).c_str(), p.stepCount,
                p.defaultNormalizedValue, controller->normalizedParamToPlain(p.id, p.defaultNormalizedValue),
                Utf8(text).c_str(), ParamFlagsText(p.flags).c_str(), p.unitId);
  }
}

void PrintUnits(IUnitInfo* units)
{
  const int32 count = units->getUnitCount();
  PrintFormat(gOut, "  units: %d\n", count);
  for (int32 i = 0; i < count; ++i)
  {
    UnitInfo unit{};
    // A unit the module fails to describe is skipped, but the count printed above still includes
    // it.
    if (units->getUnitInfo(i, unit) == kResultOk)
    {
      PrintFormat(gOut, "    unit %d: \"%s\" parent %d program list %d\n", unit.id, Utf8(unit.name).c_str(),
                  unit.parentUnitId, unit.programListId);
    }
  }
}

// Program lists are probed by index as well: a module may answer more than it counts.
void PrintPrograms(PluginInstance& plugin)
{
  IUnitInfo* units = plugin.UnitInfo();
  // Without a program-change parameter, programs are listed by name only, with no values.
  const ParameterInfo* programParam = plugin.FindParameter(ParameterInfo::kIsProgramChange);
  if (!units)
  {
    PrintFormat(gOut, "  programs: the module has no unit information\n");
    return;
  }
  // The number the module reports is printed, but the lists are probed by index up to 64, stopping
  // at the first index the module refuses.
  PrintFormat(gOut, "  program lists counted: %d\n", units->getProgramListCount());
  RunSettings settings;
  settings.rate = 44100.0;
  // If the runner does not start, every program is still listed by name, without values.
  AudioRunner runner(plugin, settings);
  for (int32 list = 0; list < 64; ++list)
  {
    ProgramListInfo info{};
    if (units->getProgramListInfo(list, info) != kResultOk)
    {
      break;
    }
    PrintFormat(gOut, "  program list %s: \"%s\", %d programs\n", IdText(static_cast<ParamID>(info.id)).c_str(),
                Utf8(info.name).c_str(), info.programCount);
    for (int32 n = 0; n < info.programCount; ++n)
    {
      String128 name{};
      units->getProgramName(info.id, n, name);
      PrintFormat(gOut, "    program %d \"%s\":", n, Utf8(name).c_str());
      if (programParam && runner.Started())
      {
        // Each program is selected by one point at offset 0, carried in a block of zero samples;
        // ProgramValue(n, stepCount) gives the normalized value that is sent.
        runner.Changes().Add(programParam->id, 0, ProgramValue(n, programParam->stepCount));
        runner.Process(0);
        for (const ParameterInfo& p : plugin.Parameters())
        {
          // The program-change and bypass parameters are left out of each program's values.
          if (p.flags & (ParameterInfo::kIsProgramChange | ParameterInfo::kIsBypass))
          {
            continue;
          }
          const double plain =
            plugin.Controller()->normalizedParamToPlain(p.id, plugin.Controller()->getParamNormalized(p.id));
          // Each value is read back from the controller after the block and printed as id=plain.
          PrintFormat(gOut, " %u=%.6g", p.id, plain);
        }
      }
      PrintFormat(gOut, "\n");
    }
  }
}

}  // namespace

int RunInfo(const std::vector<std::string>& args)
{
  std::string path;
  bool presets = false;
  std::string error;
  if (!ReadCommandLine(args, {{Flag("--presets", presets)}, {{"MODULE", &path}}}, error))
  {
    return UsageError("qo-host info", error);
  }
  // From here on qo-host's output goes to the stream SeparateModuleOutput returns.
  gOut = SeparateModuleOutput();
  std::unique_ptr<Module> module = Module::Load(path, error);
  if (!module) return Failure("qo-host info", error);
  PrintFormat(gOut, "module: %s\n", module->BinaryPath().c_str());
  PFactoryInfo factoryInfo{};
  module->Factory()->getFactoryInfo(&factoryInfo);
  // The precisions keep printf within the size of each fixed char array, even when one has no
  // terminator.
  PrintFormat(gOut, "factory: vendor \"%.64s\" url \"%.256s\" email \"%.128s\" flags 0x%X\n", factoryInfo.vendor,
              factoryInfo.url, factoryInfo.email, static_cast<unsigned>(factoryInfo.flags));
  const std::vector<ClassRecord> classes = ReadClasses(module->Factory());
  PrintFormat(gOut, "classes: %zu\n", classes.size());
  // The status becomes 1 if any audio effect class fails to instantiate; the remaining classes are
  // still reported.
  int status = 0;
  // One host context serves every instance made in the loop.
  HostContext host;
  for (size_t i = 0; i < classes.size(); ++i)
  {
    const PClassInfo2& c = classes[i].info;
    PrintFormat(gOut, "class %zu: cid %s category \"%.32s\" name \"%.64s\" cardinality %d\n", i, CidText(c.cid).c_str(),
                c.category, c.name, c.cardinality);
    // The second line of fields is printed only for classes that came with the extended
    // information.
    if (classes[i].hasInfo2)
    {
      PrintFormat(gOut, "  flags 0x%X subcategories \"%.128s\" vendor \"%.64s\" version \"%.64s\" sdk \"%.64s\"\n",
                  c.classFlags, c.subCategories, c.vendor, c.version, c.sdkVersion);
    }
    if (!classes[i].IsAudioEffect())
    {
      continue;
    }
    // Each instance is destroyed at the end of its iteration, before the next class is tried.
    std::unique_ptr<PluginInstance> plugin = PluginInstance::Create(module->Factory(), c.cid, host, error);
    if (!plugin)
    {
      PrintFormat(gOut, "  no instance: %s\n", error.c_str());
      status = 1;
      continue;
    }
    PrintBuses(*plugin);
    PrintFormat(gOut, "  latency %u samples, tail %u samples\n", plugin->Processor()->getLatencySamples(),
                plugin->Processor()->getTailSamples());
    PrintParameters(*plugin);
    if (plugin->UnitInfo())
    {
      PrintUnits(plugin->UnitInfo());
    }
    if (presets)
    {
      PrintPrograms(*plugin);
    }
  }
  return status;
}

}  // namespace qohost

#pragma once
// What the qo-host commands share: class records, program values, the commands.

#include <cstdio>
#include <string>
#include <vector>

#include "hosts/qo-host/HostObjects.h"

namespace qohost {

// A class record; only the fields of the first record when the factory has no second.
struct ClassRecord
{
  PClassInfo2 info{};
  bool hasInfo2 = false;
  bool IsAudioEffect() const;
};

std::vector<ClassRecord> ReadClasses(IPluginFactory* factory);

// The normalised value that selects program index of a program-change
// parameter with stepCount steps: index / stepCount, never below it when scaled back.
double ProgramValue(int32 index, int32 stepCount);

// Keeps qo-host's own output apart from a module's prints, which share standard
// output with it: from here on standard output goes to the null device, and the
// stream returned writes to the original standard output (standard output
// itself when it cannot be duplicated).
FILE* SeparateModuleOutput();

int RunInfo(const std::vector<std::string>& args);
int RunRender(const std::vector<std::string>& args);
int RunValidate(const std::vector<std::string>& args);
int RunTorture(const std::vector<std::string>& args);  // TortureCommand.cpp
#if defined(QO_MAC) || defined(_WIN32)
int RunEditor(const std::vector<std::string>& args);
#endif

}  // namespace qohost

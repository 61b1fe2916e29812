#pragma once
// What the qo-rtas-host commands share: the loaded module, instances made
// through its group, and the commands.

#include "hosts/shared/Binary.h"
#include "platform/rtaslib/RtasGroup.h"
#include "platform/rtaslib/RtasProcess.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace qortas {

// A module loaded by path, with its four exports and its group.
class LoadedModule
{
public:
  ~LoadedModule();
  // Null with error filled when the module cannot be loaded or gives no group.
  static std::unique_ptr<LoadedModule> Load(const std::string& path, std::string& error);

  rtas::CEffectGroup* Group() const { return mGroup; }
  // The names of the four exports the module lacks.
  std::vector<std::string> MissingExports() const;

private:
  std::unique_ptr<qohost::Binary> mBinary;
  rtas::CEffectGroup* mGroup = nullptr;
};

// An instance of a type, initialised as the host does.
std::unique_ptr<rtas::CEffectProcess> MakeInstance(const rtas::CEffectType* type, int32_t rate, int32_t maxBlock);
// The control value of a plain value of a control.
int32_t ControlValueOf(rtas::CPluginControl* control, double plain);
// The plain values at the two ends of a control's range.
std::pair<double, double> PlainRange(rtas::CPluginControl* control);
std::string FourCCText(int32_t code);

int RunInfo(const std::vector<std::string>& args);
int RunRender(const std::vector<std::string>& args);
int RunValidate(const std::vector<std::string>& args);

}  // namespace qortas

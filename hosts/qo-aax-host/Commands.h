#pragma once
// The commands of qo-aax-host, and what they share: the module with its
// recorded description.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/qo-aax-host/AaxHost.h"

namespace qoaax {

// A loaded module that has described itself.
struct DescribedModule
{
  std::unique_ptr<AaxModule> module;
  CollectionRecorder collection;
  AAX_Result described = AAX_SUCCESS;
  // The first effect the module added; null when it added none.
  const EffectRecorder* effect = nullptr;
  std::string effectId;
};

// Loads and describes; null with a reason when the module cannot be loaded.
std::unique_ptr<DescribedModule> LoadAndDescribe(const std::string& path, std::string& error);

// The largest --chunk file render takes: far above the state a module writes.
constexpr int64_t kMaxChunkBytes = 65536;

int RunInfo(const std::vector<std::string>& args);
int RunRender(const std::vector<std::string>& args);
int RunValidate(const std::vector<std::string>& args);

}  // namespace qoaax

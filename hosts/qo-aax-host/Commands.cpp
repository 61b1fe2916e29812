/*
 * Loads a module, lets it register into a recording collection, and keeps the first effect it
 * added for the commands to use.
 */
#include "hosts/qo-aax-host/Commands.h"

namespace qoaax {

std::unique_ptr<DescribedModule> LoadAndDescribe(const std::string& path, std::string& error)
{
  auto described = std::make_unique<DescribedModule>();
  described->module = AaxModule::Load(path, error);
  if (!described->module) return nullptr;
  // The registration result is only stored; the first effect is taken whatever that result is.
  described->described = described->module->RegisterPlugin(&described->collection);
  if (!described->collection.mEffects.empty())
  {
    described->effectId = described->collection.mEffects.front().first;
    described->effect = described->collection.mEffects.front().second;
  }
  return described;
}

}  // namespace qoaax

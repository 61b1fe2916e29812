/*
 * Keeps the module instance handle and the functions to run at unload; each function is listed
 * once, and a run empties the list before it calls them.
 */
#include "platform/rtaslib/RtasModule.h"

#include <vector>

namespace rtas {
namespace {

void* gModuleInstance = nullptr;

std::vector<DetachHandler>& DetachHandlers()
{
  static std::vector<DetachHandler> handlers;
  return handlers;
}

}  // namespace

void* ModuleInstance()
{
  return gModuleInstance;
}

void SetModuleInstance(void* instance)
{
  gModuleInstance = instance;
}

void AtModuleDetach(DetachHandler handler)
{
  for (DetachHandler known : DetachHandlers())
  {
    if (known == handler) return;
  }
  DetachHandlers().push_back(handler);
}

void RunModuleDetachHandlers()
{
  std::vector<DetachHandler> handlers;
  // The list is emptied before any handler runs, so a handler that calls AtModuleDetach adds to a
  // fresh list that this pass does not run.
  handlers.swap(DetachHandlers());
  for (DetachHandler handler : handlers) handler();
}

}  // namespace rtas

// The custom UI where there is no window system (the Linux build of the
// interface, for its tests): it opens no window.

#include "rtas/PlugCustomUI.h"
#include "rtas/PlugProcess.h"

PlugCustomUI::PlugCustomUI(PlugProcess* process)
    : rtas::EditorInterface(process), mProcess(process), mPlug(process->Plug()), mEditor(process->Graphics())
{
  mModuleInstance = process->ModuleInstance() ? process->ModuleInstance() : CustomUIModuleInstance();
  RegisterWindowClass();
}

PlugCustomUI::~PlugCustomUI() = default;

bool PlugCustomUI::RegisterWindowClass()
{
  return true;
}

bool PlugCustomUI::Open(void* parent, int16_t, int16_t)
{
  if (!parent) return false;
  mParentWindow = parent;
  return false;
}

bool PlugCustomUI::Close()
{
  return false;
}

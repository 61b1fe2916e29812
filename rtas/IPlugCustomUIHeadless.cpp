// The custom UI where there is no window system (the Linux build of the
// interface, for its tests): it opens no window.

#include "rtas/IPlugCustomUI.h"
#include "rtas/IPlugProcess.h"

IPlugCustomUI::IPlugCustomUI(IPlugProcess* process)
    : rtas::EditorInterface(process), mProcess(process), mPlug(process->Plug()), mEditor(process->Graphics())
{
  mModuleInstance = process->ModuleInstance() ? process->ModuleInstance() : CustomUIModuleInstance();
  RegisterWindowClass();
}

IPlugCustomUI::~IPlugCustomUI() = default;

bool IPlugCustomUI::RegisterWindowClass()
{
  return true;
}

bool IPlugCustomUI::Open(void* parent, int16_t, int16_t)
{
  mParentWindow = parent;
  return false;
}

bool IPlugCustomUI::Close()
{
  return false;
}

// Menus, dialogs, alerts, folders and the clipboard.

#include "win/IGraphicsWin.h"

int32_t IGraphicsWin::ShowAlert(const char*, const char*, int32_t)
{
  return 0;
}

IPopupMenu* IGraphicsWin::RunPopupMenu(IPopupMenu*, IRECT*)
{
  return nullptr;
}

void IGraphicsWin::GetHostFolder(WDL_String* out)
{
  out->Set("");
}

void IGraphicsWin::GetPluginFolder(WDL_String* out)
{
  out->Set("");
}

void IGraphicsWin::GetDesktopFolder(WDL_String* out)
{
  out->Set("");
}

void IGraphicsWin::GetSettingsFolder(WDL_String* out, bool)
{
  out->Set("");
}

void IGraphicsWin::GetSandboxFolder(WDL_String* out)
{
  out->Set("");
}

void IGraphicsWin::AskForFile(WDL_String* file, int32_t, WDL_String*, const char*)
{
  file->Set("");
}

bool IGraphicsWin::AskForColor(IColor*, const char*)
{
  return false;
}

bool IGraphicsWin::OpenWebPage(const char*, const char*, const char*, const char*)
{
  return false;
}

bool IGraphicsWin::ReadClipboardText(WDL_String* out)
{
  out->Set("");
  return false;
}

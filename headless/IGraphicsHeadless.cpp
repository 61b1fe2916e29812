/*
 * A windowless backend for tests and the bench that records what a real editor would show. Screen
 * copies, shown menus and file dialogs are appended to lists for inspection. Menu choices and file
 * answers are queued ahead of time and consumed first in, first out. A single text entry slot
 * holds the open edit until it is committed or cancelled. Folders come from the environment or the
 * module's path, and images load only as PNG files from one folder.
 */
#include "headless/IGraphicsHeadless.h"

#include "graphics/IControl.h"
#include "graphics/IPopupMenu.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// Both separators are accepted on every platform, so "a/b\\c.png" gives "c.png" and a path ending
// in a separator gives "".
const char* LastPathComponent(const char* path)
{
  const char* start = path;
  for (const char* p = path; *p; ++p)
  {
    if (*p == '/' || *p == '\\') start = p + 1;
  }
  return start;
}

bool HasPngExtension(const char* fileName)
{
  // Only the text after the last dot is compared, ignoring case: "x.PNG" passes, while a bare
  // "png" has no dot and fails.
  const char* dot = std::strrchr(fileName, '.');
  if (!dot) return false;
  std::string extension(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == "png";
}

// The folder part of a file path (without the last separator).
void SetToFolderOf(CoreString* out, const char* path)
{
  // The length includes the trailing separator. "/a/b/c.png" gives "/a/b/", trimmed to "/a/b";
  // "/x" keeps "/"; a name without a separator gives "".
  const int length = static_cast<int>(LastPathComponent(path) - path);
  out->Set(length > 0 ? path : "", length);
  if (out->GetLength() > 1) out->SetLen(out->GetLength() - 1);
}

// An environment variable with a sub-folder appended; "" when it is unset.
void SetFromEnvironment(CoreString* out, const char* variable, const char* subFolder)
{
  const char* value = std::getenv(variable);
  // A variable that is set but empty counts as unset.
  out->Set(value && *value ? value : "");
  if (out->GetLength() == 0 || !subFolder) return;
  const char separator[2] = {kSeparator, '\0'};
  out->Append(separator);
  out->Append(subFolder);
}

#ifdef _WIN32

void SetToModuleFolder(CoreString* out, HMODULE module)
{
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  // A zero result, or one filling the whole buffer (possible truncation), gives "".
  if (length == 0 || length >= MAX_PATH) return out->Set("");
  SetToFolderOf(out, path);
}

#else

// Falls back to the second variable plus a sub-folder, as the XDG folders do.
void SetFromEnvironmentOr(CoreString* out, const char* variable, const char* fallback, const char* subFolder)
{
  // The first variable is used as it is, without a sub-folder.
  SetFromEnvironment(out, variable, nullptr);
  if (out->GetLength() == 0) SetFromEnvironment(out, fallback, subFolder);
}

#endif

}  // namespace

IGraphicsHeadless::IGraphicsHeadless(PlugBase* plug, int32_t width, int32_t height, int32_t frameRate,
                                     const char* imageFolder)
    : IGraphics(plug, width, height, frameRate), mImageFolder(imageFolder), mScreen(width, height, 4)
{}

IGraphicsHeadless::~IGraphicsHeadless()
{
  // Not CloseEditor: ending a host edit here would call into a plug-in
  // object that is already being destroyed.
  mOpen = false;
}

bool IGraphicsHeadless::BlitToScreen(IRECT* r)
{
  // Every request is recorded, even when there is no back buffer to copy.
  mScreenCopies.push_back(*r);
  if (!mBackBuffer) return true;
  // Clipped to the screen so the blit stays in bounds; a rectangle entirely outside clips to the
  // zero rectangle and copies nothing.
  const IRECT c = r->OverlapWith(IRECT(0, 0, mScreen.getWidth(), mScreen.getHeight()));
  RasterBlit(&mScreen, mBackBuffer, c.mLeft, c.mTop, c.mLeft, c.mTop, c.Width(), c.Height(), 1.0f,
             RASTER_BLIT_MODE_COPY);
  return true;
}

void IGraphicsHeadless::SetEditorSize(int32_t width, int32_t height)
{
  // An unchanged size returns early, so an open text entry survives.
  if (width == mEditorWidth && height == mEditorHeight) return;
  // The controls are rebuilt: an open entry would answer a deleted one.
  CancelTextEntry();
  IGraphics::SetEditorSize(width, height);
  // Resized after the base class, so the screen follows the new editor size.
  mScreen.resize(width, height);
}

int32_t IGraphicsHeadless::ShowAlert(const char*, const char*, int32_t)
{
  return 0;
}

void IGraphicsHeadless::QueueMenuChoice(std::vector<int32_t> path)
{
  mMenuChoices.push_back(std::move(path));
}

IPopupMenu* IGraphicsHeadless::RunPopupMenu(IPopupMenu* menu, IRECT* at)
{
  // As every backend does: the release after the menu reaches no control.
  DropMouseCapture();
  if (!menu) return nullptr;
  // The menu is recorded before any choice is consumed, so it is logged even when no choice is
  // queued.
  ShownMenu shown = {at ? *at : IRECT(), {}};
  for (int32_t i = 0; i < menu->ItemCount(); ++i)
  {
    const IPopupMenuItem* item = menu->ItemAt(i);
    CoreString text;
    if (!item->IsSeparator()) menu->FormatItemText(i, &text);
    shown.mItems.push_back({text.Get(), item->Flags(), item->ChildMenu() != nullptr});
  }
  mShownMenus.push_back(shown);
  if (mMenuChoices.empty()) return nullptr;
  // Each element but the last selects a submenu by index; the last picks an item. For {2, 0}, item
  // 0 of item 2's submenu is picked, and that submenu is returned with its picked index set.
  const std::vector<int32_t> path = mMenuChoices.front();
  mMenuChoices.erase(mMenuChoices.begin());

  IPopupMenu* holder = menu;
  for (size_t step = 0; step < path.size(); ++step)
  {
    const IPopupMenuItem* item = holder->ItemAt(path[step]);
    if (!item) return nullptr;
    if (step + 1 < path.size())
    {
      holder = item->ChildMenu();
      if (!holder) return nullptr;
      continue;
    }
    const int32_t unselectable = MenuItemDisabled | MenuItemTitle | MenuItemSeparator;
    // Choosing a submenu entry, or a disabled, title or separator item, behaves as if the menu
    // were dismissed.
    if (item->ChildMenu() || (item->Flags() & unselectable)) return nullptr;
    holder->SetPickedIndex(path[step]);
    return holder;
  }
  return nullptr;
}

void IGraphicsHeadless::StartTextEntry(IControl* control, IText* text, IRECT* r, const char* initialText, IParam* param)
{
  // Only one entry can be open at a time; a request while one is open is ignored.
  if (!control || mEntryOpen) return;
  // The style and rectangle are copied, so the caller may change or free its own afterwards.
  mEntry = {control, text ? *text : IText(), r ? *r : IRECT(), initialText ? initialText : "", param};
  mEntryOpen = true;
  ++mEntriesOpened;
}

void IGraphicsHeadless::CommitTextEntry(const char* text)
{
  if (!mEntryOpen) return;
  // The slot is closed before the result is delivered, so the receiving control may start a new
  // entry.
  mEntryOpen = false;
  if (mEntry.mParam)
    ApplyTextEntryResult(mEntry.mControl, mEntry.mParam, text);
  else
    mEntry.mControl->TakeTextFromEntry(text);
}

void IGraphicsHeadless::CancelTextEntry()
{
  mEntryOpen = false;
}

void IGraphicsHeadless::GetHostFolder(CoreString* out)
{
#ifdef _WIN32
  SetToModuleFolder(out, nullptr);
#else
  char path[4096] = {};
  // readlink does not add a terminator; the zero-filled buffer and the size − 1 limit keep the
  // last byte 0.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return out->Set("");
  SetToFolderOf(out, path);
#endif
}

void IGraphicsHeadless::GetPluginFolder(CoreString* out)
{
  ModuleFolder(out);
}

void IGraphicsHeadless::ModuleFolder(CoreString* out)
{
#ifdef _WIN32
  HMODULE module = nullptr;
  // A function address inside this module identifies the module that holds this code, not the host
  // executable. The unchanged-refcount flag means there is no handle to release.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&LastPathComponent), &module);
  SetToModuleFolder(out, module);
#else
  // The module's name as it was loaded, which may be relative.
  Dl_info info = {};
  char path[PATH_MAX] = {};
  // realpath turns the possibly relative loaded name into an absolute path before its folder is
  // taken.
  if (!dladdr(reinterpret_cast<void*>(&LastPathComponent), &info) || !info.dli_fname || !realpath(info.dli_fname, path))
    return out->Set("");
  SetToFolderOf(out, path);
#endif
}

void IGraphicsHeadless::GetDesktopFolder(CoreString* out)
{
#ifdef _WIN32
  SetFromEnvironment(out, "USERPROFILE", "Desktop");
#else
  SetFromEnvironment(out, "HOME", "Desktop");
#endif
}

void IGraphicsHeadless::GetSettingsFolder(CoreString* out, bool systemWide)
{
#ifdef _WIN32
  SetFromEnvironment(out, systemWide ? "ProgramData" : "APPDATA", nullptr);
#else
  // On non-Windows platforms the system-wide folder is the fixed XDG default.
  if (systemWide) return out->Set("/etc/xdg");
  SetFromEnvironmentOr(out, "XDG_CONFIG_HOME", "HOME", ".config");
#endif
}

void IGraphicsHeadless::GetSandboxFolder(CoreString* out)
{
#ifdef _WIN32
  SetFromEnvironment(out, "LOCALAPPDATA", nullptr);
#else
  SetFromEnvironmentOr(out, "XDG_DATA_HOME", "HOME", ".local/share");
#endif
}

void IGraphicsHeadless::AskForFile(CoreString* file, int32_t action, CoreString* folder, const char* extensions)
{
  if (!file) return;
  // The dialog is recorded before it is answered. With no queued answer the file comes back empty,
  // as a cancelled dialog would.
  mFileDialogs.push_back({file->Get(), action, folder ? folder->Get() : "", extensions ? extensions : ""});
  if (mFileAnswers.empty())
  {
    file->Set("");
    return;
  }
  const std::string answer = mFileAnswers.front();
  mFileAnswers.erase(mFileAnswers.begin());
  file->Set(answer.c_str());
  // The folder follows the answered file, as a real dialog would report where the user went.
  if (folder) SetToFolderOf(folder, answer.c_str());
}

bool IGraphicsHeadless::AskForColor(IColor*, const char*)
{
  return false;
}

bool IGraphicsHeadless::OpenWebPage(const char*, const char*, const char*, const char*)
{
  return false;
}

void* IGraphicsHeadless::OpenEditor(void*)
{
  mOpen = true;
  // While open, the editor's own address stands for the native view; when closed, GetNativeView
  // gives null.
  return GetNativeView();
}

void IGraphicsHeadless::CloseEditor()
{
  mOpen = false;
  CancelTextEntry();
  DropMouseCapture();
}

void* IGraphicsHeadless::GetNativeView()
{
  return mOpen ? this : nullptr;
}

bool IGraphicsHeadless::ReadClipboardText(CoreString* out)
{
  out->Set("");
  return false;
}

RasterIBitmap* IGraphicsHeadless::LoadPlatformBitmap(int32_t, const char* name)
{
  // Only the base name counts, so a name cannot reach outside the folder.
  const char* fileName = LastPathComponent(name ? name : "");
  // Without an image folder, or for a name that is not a .png, this returns null, which
  // LoadBitmapResource does not cache.
  if (mImageFolder.GetLength() == 0 || !HasPngExtension(fileName)) return nullptr;
  CoreString path(mImageFolder.Get());
  const char separator[2] = {kSeparator, '\0'};
  path.Append(separator);
  path.Append(fileName);
  return RasterLoadPNG(path.Get());
}

bool IGraphicsHeadless::RunFrame()
{
  IRECT dirty;
  // When nothing is dirty, no render happens and false is returned.
  if (!CollectDirtyRect(&dirty)) return false;
  RenderRegion(&dirty);
  return true;
}

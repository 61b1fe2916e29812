// Menus, dialogs, alerts, folders and the clipboard.

#include "win/IGraphicsWin.h"

#include "graphics/IPopupMenu.h"
#include "platform/containers/WideText.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wininet.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

// The file dialog's buffers, in UTF-16 characters.
constexpr size_t kFileNameChars = 256;
// CopyToBuffer cuts the initial name to 254 characters plus the terminator, so what is handed over
// fits this capacity, one character short of the 256-character buffer.
constexpr DWORD kFileNameCapacity = 255;  // what the dialog is told, terminator included
constexpr size_t kFolderChars = 256;
constexpr size_t kFilterChars = 256;
constexpr size_t kDefaultExtensionChars = 16;
// The filter holds its pattern twice, each terminated, and a final terminator.
constexpr size_t kFilterPatternChars = (kFilterChars - 3) / 2;
// GetModuleFolder's buffer holds one character more than this: a 256-character name returns 256
// and is kept, while a longer one fills all 257 characters, returns 257 and is rejected.
constexpr DWORD kModuleNameChars = 256;
// Flags of both file dialogs. The process's current folder belongs to the
// host: the dialog leaves it as it found it.
constexpr DWORD kDialogFlags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;

// A title item is MF_DISABLED but not grayed, so it cannot be chosen yet keeps normal text, while
// a disabled item is grayed; the flags combine, so a disabled, checked item gets MF_GRAYED and
// MF_CHECKED.
UINT NativeItemFlags(int32_t flags)
{
  UINT native = MF_STRING;
  if (flags & MenuItemDisabled) native |= MF_GRAYED;
  if (flags & MenuItemTitle) native |= MF_DISABLED;
  if (flags & MenuItemChecked) native |= MF_CHECKED;
  return native;
}

// At most maxChars characters of text, never ending between the two halves
// of a surrogate pair.
std::wstring CutToFit(std::wstring text, size_t maxChars)
{
  if (text.size() <= maxChars) return text;
  text.resize(maxChars);
  // Example: maxChars 3 on a, b, a high half and a low half keeps a, b and the high half, then
  // drops that half, leaving two characters.
  if (!text.empty() && IS_HIGH_SURROGATE(text.back())) text.pop_back();
  return text;
}

// Fills a buffer of size characters with text, cut to fit and terminated.
void CopyToBuffer(wchar_t* buffer, size_t size, const std::wstring& text)
{
  // size - 1 keeps a place for the terminator, which wmemcpy copies from c_str along with the
  // text; size must be at least 1.
  const std::wstring cut = CutToFit(text, size - 1);
  std::wmemcpy(buffer, cut.c_str(), cut.size() + 1);
}

// "*.a;*.b" for "a b": a blank ends an extension, so a leading blank or two
// in a row give an empty one.
std::wstring FilterPattern(const std::wstring& extensions)
{
  // Traced: "jpg png" gives "*.jpg;*.png", "jpg  png" gives "*.jpg;*.;*.png", a trailing blank
  // adds nothing, and an empty list gives "".
  std::wstring pattern;
  for (const wchar_t* p = extensions.c_str(); *p;)
  {
    if (p != extensions.c_str()) pattern += L';';
    pattern += L"*.";
    while (*p && *p != L' ') pattern += *p++;
    if (*p == L' ') ++p;
  }
  // 126 characters at most, so two copies with their terminators and the final terminator take at
  // most 255 of the 256 filter characters.
  return CutToFit(pattern, kFilterPatternChars);
}

// The pattern as the dialog's description and as its pattern.
void FillFilter(wchar_t* filter, const std::wstring& pattern)
{
  // For "*.jpg" (5 characters) this writes the pattern at 0 and again at 6, each with its
  // terminator, and the final terminator at 12.
  std::wmemcpy(filter, pattern.c_str(), pattern.size() + 1);
  std::wmemcpy(filter + pattern.size() + 1, pattern.c_str(), pattern.size() + 1);
  filter[2 * (pattern.size() + 1)] = L'\0';
}

// The drive and folder of a full path, ending with a backslash; "" when it
// names no folder.
std::string FolderOf(const char* path)
{
  // Traced: "C:\a\b.txt" gives "C:\a\", "C:b.txt" gives "C:", and "b.txt" gives "". The test of
  // path[0] keeps an empty path from being read past its end.
  const char* slash = std::strrchr(path, '\\');
  if (slash) return std::string(path, static_cast<size_t>(slash - path + 1));
  if (path[0] && path[1] == ':') return std::string(path, 2);
  return std::string();
}

void GetSpecialFolder(int csidl, CoreString* out)
{
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) path[0] = L'\0';
  // A failed lookup leaves the path empty, so out becomes ""; a found folder is cut to 255
  // characters, which AskForFile's folder buffer holds with its terminator.
  out->Set(Utf8FromWide(CutToFit(path, kFolderChars - 1)).c_str());
}

bool OpenUrlInBrowser(HWND owner, const char* url)
{
  DWORD connection = 0;
  if (!InternetGetConnectedState(&connection, 0)) return false;
  // ShellExecute reports success with a value above 32; without a connection nothing is opened and
  // the result is false.
  return reinterpret_cast<INT_PTR>(ShellExecuteA(owner, "open", url, nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

}  // namespace

bool (*IGraphicsWin::sOpenUrl)(HWND owner, const char* url) = OpenUrlInBrowser;

int32_t IGraphicsWin::ShowAlert(const char* text, const char* caption, int32_t type)
{
  // type goes straight to MessageBox as its flags, and the answer, such as IDYES, is returned; the
  // host's top window owns the box.
  return MessageBoxA(GetTopWindow(), text, caption, static_cast<UINT>(type));
}

IPopupMenu* IGraphicsWin::RunPopupMenu(IPopupMenu* menu, IRECT* at)
{
  // The release that follows the menu must reach no control.
  DropMouseCapture();
  // The capture is dropped even when there is no menu to show.
  if (!menu || !at) return nullptr;
  int32_t nextId = 0;
  // The root menu's items take identifiers 0 to n-1, and each submenu takes the next block, depth
  // first.
  HMENU native = BuildNativeMenu(menu, &nextId);
  if (!native) return nullptr;
  // The menu opens at the rectangle's bottom-left corner, turned from editor coordinates into
  // screen coordinates.
  POINT p = {at->mLeft, at->mBottom};
  ClientToScreen(mEditorHwnd, &p);
  IPopupMenu* chosen = nullptr;
  MSG command;
  // Without TPM_RETURNCMD the choice is posted as WM_COMMAND to the editor window; it is taken
  // from the queue here so the window procedure never sees it, and a high word of 0 marks a menu
  // command.
  if (TrackPopupMenu(native, 0, p.x, p.y, 0, mEditorHwnd, nullptr) &&
      PeekMessageA(&command, mEditorHwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE) && HIWORD(command.wParam) == 0)
  {
    int32_t index = -1;
    // Numbering restarts at 0 so that FindMenuById walks the tree in the order BuildNativeMenu
    // numbered it.
    nextId = 0;
    chosen = FindMenuById(LOWORD(command.wParam), &index, &nextId, menu);
    if (chosen) chosen->SetPickedIndex(index);
  }
  // Destroying the root also destroys the submenus attached to it.
  DestroyMenu(native);
  const RECT all = {0, 0, mEditorWidth, mEditorHeight};
  // The whole editor is marked for repainting once the menu has closed, without erasing the
  // background first.
  InvalidateRect(mEditorHwnd, &all, FALSE);
  return chosen;
}

HMENU IGraphicsWin::BuildNativeMenu(IPopupMenu* menu, int32_t* nextId)
{
  HMENU native = CreatePopupMenu();
  if (!native) return nullptr;
  const int32_t first = *nextId;
  *nextId += menu->ItemCount();
  CoreString text;
  for (int32_t i = 0; i < menu->ItemCount(); ++i)
  {
    const IPopupMenuItem* item = menu->ItemAt(i);
    if (item->IsSeparator())
    {
      AppendMenuA(native, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    menu->FormatItemText(i, &text);
    if (!item->ChildMenu())
    {
      // Item i of a menu whose block starts at first carries the identifier first + i.
      AppendMenuA(native, NativeItemFlags(item->Flags()), static_cast<UINT_PTR>(first + i), text.Get());
      continue;
    }
    // A submenu left out would leave its identifiers to the next one, and a
    // choice would come back as another item: the whole menu fails instead.
    HMENU submenu = BuildNativeMenu(item->ChildMenu(), nextId);
    if (!submenu || !AppendMenuA(native, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), text.Get()))
    {
      // A built submenu that could not be attached is destroyed on its own; destroying native
      // takes those already attached with it.
      if (submenu) DestroyMenu(submenu);
      DestroyMenu(native);
      return nullptr;
    }
  }
  return native;
}

// Example: a root of three items whose second item has a two-item submenu; the root holds 0 to 2
// and the submenu 3 and 4. For id 4 the root's check fails (4 is not below 3), then the submenu's
// block 3 to 4 matches with index 1.
IPopupMenu* IGraphicsWin::FindMenuById(int32_t id, int32_t* index, int32_t* nextId, IPopupMenu* menu)
{
  const int32_t first = *nextId;
  *nextId += menu->ItemCount();
  // The ranges of all menus walked earlier were checked first, so an id below nextId here is at
  // least first. An id beyond every block gives null.
  if (id < *nextId)
  {
    *index = id - first;
    return menu;
  }
  for (int32_t i = 0; i < menu->ItemCount(); ++i)
  {
    IPopupMenu* submenu = menu->ItemAt(i)->ChildMenu();
    if (!submenu) continue;
    // nextId keeps the blocks of submenus that did not match, so later menus are numbered exactly
    // as they were built.
    if (IPopupMenu* found = FindMenuById(id, index, nextId, submenu)) return found;
  }
  return nullptr;
}

void IGraphicsWin::AskForFile(CoreString* file, int32_t action, CoreString* folder, const char* extensions)
{
  // With the editor closed no dialog opens and the name comes back empty.
  if (!IsEditorOpen())
  {
    file->Set("");
    return;
  }
  wchar_t fileName[kFileNameChars];
  // The dialog starts with the caller's current name.
  CopyToBuffer(fileName, kFileNameCapacity, WideFromUtf8(file->Get()));
  // An empty folder is replaced in the caller's string by the desktop, even when the dialog is
  // then cancelled.
  if (folder->GetLength() == 0) GetDesktopFolder(folder);
  wchar_t initialFolder[kFolderChars];
  CopyToBuffer(initialFolder, kFolderChars, WideFromUtf8(folder->Get()));
  wchar_t filter[kFilterChars] = {};
  wchar_t defaultExtension[kDefaultExtensionChars] = {};

  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = mEditorHwnd;
  dialog.lpstrFile = fileName;
  dialog.nMaxFile = kFileNameCapacity;
  dialog.lpstrInitialDir = initialFolder;
  const std::wstring extensionList = extensions ? WideFromUtf8(extensions) : std::wstring();
  if (!extensionList.empty())
  {
    FillFilter(filter, FilterPattern(extensionList));
    // The first extension becomes the default, cut to 15 characters: "wav aif" gives "wav".
    CopyToBuffer(defaultExtension, kDefaultExtensionChars, extensionList.substr(0, extensionList.find(L' ')));
    dialog.lpstrFilter = filter;
    dialog.lpstrDefExt = defaultExtension;
  }
  BOOL chosen = FALSE;
  // Action 1 asks where to save; any other value asks for an existing file.
  if (action == 1)
  {
    dialog.Flags = kDialogFlags | OFN_OVERWRITEPROMPT;
    chosen = GetSaveFileNameW(&dialog);
  }
  else
  {
    dialog.Flags = kDialogFlags | OFN_FILEMUSTEXIST;
    chosen = GetOpenFileNameW(&dialog);
  }
  if (!chosen)
  {
    // Cancel or failure leaves the name empty and the folder as it was.
    file->Set("");
    return;
  }
  const std::string path = Utf8FromWide(fileName);
  file->Set(path.c_str());
  const std::string chosenFolder = FolderOf(path.c_str());
  // A path without a folder part keeps the caller's folder.
  if (!chosenFolder.empty()) folder->Set(chosenFolder.c_str());
}

bool IGraphicsWin::AskForColor(IColor* color, const char* prompt)
{
  if (!IsEditorOpen()) return false;
  // The 16 custom colours start black and belong to this editor, so they remain from one dialog to
  // the next.
  if (!mCustomColors) mCustomColors = new COLORREF[16]();
  CHOOSECOLORA dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = mEditorHwnd;
  dialog.rgbResult = RGB(color->mR, color->mG, color->mB);
  dialog.lpCustColors = mCustomColors;
  dialog.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_SOLIDCOLOR | CC_ANYCOLOR;
  // The prompt rides in lCustData until ColorDialogHook sets it as the dialog's title.
  dialog.lCustData = reinterpret_cast<LPARAM>(prompt);
  dialog.lpfnHook = ColorDialogHook;
  // A cancelled dialog leaves the colour untouched.
  if (!ChooseColorA(&dialog)) return false;
  color->mR = GetRValue(dialog.rgbResult);
  color->mG = GetGValue(dialog.rgbResult);
  color->mB = GetBValue(dialog.rgbResult);
  return true;
}

UINT_PTR CALLBACK IGraphicsWin::ColorDialogHook(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
  if (message == WM_INITDIALOG)
  {
    const char* prompt = reinterpret_cast<const char*>(reinterpret_cast<const CHOOSECOLORA*>(lParam)->lCustData);
    if (prompt) SetWindowTextA(dialog, prompt);
  }
  // Returning 0 leaves every message to the dialog's own procedure.
  return 0;
}

bool IGraphicsWin::OpenWebPage(const char* url, const char* title, const char* confirmText, const char* errorText)
{
  // Without confirmText nothing is asked; any answer but Yes returns false without opening the
  // page.
  if (confirmText && MessageBoxA(mEditorHwnd, confirmText, title, MB_YESNO) != IDYES) return false;
  if (sOpenUrl(mEditorHwnd, url)) return true;
  if (errorText) MessageBoxA(mEditorHwnd, errorText, title, MB_OK);
  return false;
}

void IGraphicsWin::GetModuleFolder(HMODULE module, CoreString* out)
{
  // Emptied first, so every early return leaves "".
  out->Set("");
  wchar_t name[kModuleNameChars + 1] = {};
  const DWORD length = GetModuleFileNameW(module, name, kModuleNameChars + 1);
  // A name that filled the buffer may have been cut.
  if (length == 0 || length > kModuleNameChars) return;
  const wchar_t* slash = std::wcsrchr(name, L'\\');
  // A name without a backslash, or ending in one, leaves "".
  if (slash && slash[1]) out->Set(Utf8FromWide(std::wstring(name, static_cast<size_t>(slash - name + 1))).c_str());
}

void IGraphicsWin::GetHostFolder(CoreString* out)
{
  // A null module is the process's executable, that is, the host.
  GetModuleFolder(nullptr, out);
}

void IGraphicsWin::GetPluginFolder(CoreString* out)
{
  GetModuleFolder(mModuleHandle, out);
}

void IGraphicsWin::GetDesktopFolder(CoreString* out)
{
  GetSpecialFolder(CSIDL_DESKTOP, out);
}

void IGraphicsWin::GetSettingsFolder(CoreString* out, bool systemWide)
{
  // systemWide selects the application-data folder shared by all users, otherwise the current
  // user's local one.
  GetSpecialFolder(systemWide ? CSIDL_COMMON_APPDATA : CSIDL_LOCAL_APPDATA, out);
}

void IGraphicsWin::GetSandboxFolder(CoreString* out)
{
  GetSettingsFolder(out, false);
}

bool IGraphicsWin::ReadClipboardText(CoreString* out)
{
  bool read = false;
  // The clipboard is opened only when it holds Unicode text.
  if (IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenClipboard(mEditorHwnd))
  {
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t* text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
    if (text)
    {
      // Another program's data: never read past its block.
      const int length = static_cast<int>(wcsnlen(text, GlobalSize(data) / sizeof(wchar_t)));
      // This first call only measures the UTF-8 length.
      const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
      std::string utf8(static_cast<size_t>(bytes), '\0');
      // Empty clipboard text counts as read: the measuring call then returns 0, which would
      // otherwise count as failure.
      if (length == 0 ||
          (bytes > 0 && WideCharToMultiByte(CP_UTF8, 0, text, length, &utf8[0], bytes, nullptr, nullptr) == bytes))
      {
        out->Set(utf8.c_str());
        read = true;
      }
      GlobalUnlock(data);
    }
    CloseClipboard();
  }
  // Any failure leaves out empty and returns false.
  if (!read) out->Set("");
  return read;
}

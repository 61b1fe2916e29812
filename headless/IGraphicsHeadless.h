#pragma once

#include "graphics/IGraphics.h"
#include "platform/raster/raster.h"
#include "platform/containers/CoreString.h"

#include <cstdint>
#include <string>
#include <vector>

// The editor without a window: the Linux deliverable's editor, and the one
// tests drive. Images come from a folder; nothing is shown, but every copy
// to the screen is recorded, with the pixels it copied. Menus and text
// entries are answered by script: menus take queued choices (with none queued
// they are dismissed), an open text entry waits for its text.
class IGraphicsHeadless : public IGraphics
{
public:
  // Images are read from imageFolder by the base name of the name they are
  // asked for ("resources/img/bg.png" reads imageFolder/bg.png); an empty
  // folder gives no images.
  IGraphicsHeadless(PlugBase* plug, int32_t width, int32_t height, int32_t frameRate, const char* imageFolder);
  ~IGraphicsHeadless() override;

  // The folder of the binary this backend is linked into (the plug-in module
  // or the program); empty when it cannot be found.
  static void ModuleFolder(CoreString* out);

  bool BlitToScreen(IRECT* r) override;
  // Closes an open text entry without applying it.
  void CancelTextEntry() override;
  void SetEditorSize(int32_t width, int32_t height) override;
  const char* BackendName() override { return "Headless"; }
  // No one to answer: alerts give 0, colour dialogs are dismissed.
  int32_t ShowAlert(const char* text, const char* caption, int32_t type) override;
  IPopupMenu* RunPopupMenu(IPopupMenu* menu, IRECT* at) override;
  void StartTextEntry(IControl* control, IText* text, IRECT* r, const char* initialText, IParam* param) override;
  void GetHostFolder(CoreString* out) override;
  void GetPluginFolder(CoreString* out) override;
  void GetDesktopFolder(CoreString* out) override;
  void GetSettingsFolder(CoreString* out, bool systemWide) override;
  void GetSandboxFolder(CoreString* out) override;
  // Answered by script: takes the next queued answer and leaves its folder
  // in folder; with none queued the dialog is cancelled (file empty, folder
  // unchanged).
  void AskForFile(CoreString* file, int32_t action, CoreString* folder, const char* extensions) override;
  bool AskForColor(IColor* color, const char* prompt) override;
  bool OpenWebPage(const char* url, const char* title, const char* confirmText, const char* errorText) override;
  // Opening makes the editor count as open; no window is made. Closing ends
  // a mouse gesture and drops an open text entry.
  void* OpenEditor(void* parent) override;
  void CloseEditor() override;
  void* GetNativeView() override;
  bool ReadClipboardText(CoreString* out) override;
  void RefreshTooltips() override {}
  RasterIBitmap* LoadPlatformBitmap(int32_t id, const char* name) override;

  // One timer tick: collects the dirty controls and paints their union, as
  // the windowing system would. False when nothing needed a redraw.
  bool RunFrame();

  // What reached the screen: each rectangle copied, in order, and the pixels.
  const std::vector<IRECT>& ScreenCopies() const { return mScreenCopies; }
  void ForgetScreenCopies() { mScreenCopies.clear(); }
  RasterIBitmap* Screen() { return &mScreen; }

  // A menu as it was shown: each item's text with its number, and its flags.
  struct ShownItem
  {
    std::string mText;
    int32_t mFlags;
    bool mHasSubmenu;
  };
  struct ShownMenu
  {
    IRECT mAt;
    std::vector<ShownItem> mItems;
  };
  // The next menu picks the item at this path: an index into the top menu,
  // then into that item's submenu, and so on. A path that does not end on a
  // selectable item dismisses the menu.
  void QueueMenuChoice(std::vector<int32_t> path);
  void QueueMenuDismissal() { QueueMenuChoice({}); }
  const std::vector<ShownMenu>& ShownMenus() const { return mShownMenus; }

  // A file dialog as it was asked for: the file and folder it proposed.
  struct FileDialog
  {
    std::string mProposedFile;
    int32_t mAction;
    std::string mFolder;
    std::string mExtensions;
  };
  // The next file dialog is confirmed with this path.
  void QueueFileAnswer(const char* path) { mFileAnswers.push_back(path); }
  const std::vector<FileDialog>& FileDialogs() const { return mFileDialogs; }

  struct TextEntry
  {
    IControl* mControl;
    IText mStyle;
    IRECT mRect;
    std::string mInitialText;
    IParam* mParam;
  };
  bool TextEntryOpen() const { return mEntryOpen; }
  const TextEntry& OpenTextEntry() const { return mEntry; }
  int32_t TextEntriesOpened() const { return mEntriesOpened; }
  // The user types text into the open entry and confirms it.
  void CommitTextEntry(const char* text);

private:
  CoreString mImageFolder;
  bool mOpen = false;
  RasterMemBitmap mScreen;
  std::vector<IRECT> mScreenCopies;
  std::vector<std::vector<int32_t>> mMenuChoices;
  std::vector<ShownMenu> mShownMenus;
  std::vector<std::string> mFileAnswers;
  std::vector<FileDialog> mFileDialogs;
  bool mEntryOpen = false;
  TextEntry mEntry = {nullptr, IText(), IRECT(), std::string(), nullptr};
  int32_t mEntriesOpened = 0;
};

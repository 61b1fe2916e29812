#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "graphics/IGraphics.h"
#include "platform/containers/CoreString.h"

#include <cstdint>

// State of the text entry opened over a control.
enum EntryState : int32_t
{
  EntryIdle = 0,    // nothing pending
  EntryTyping = 1,  // the entry has the keyboard focus; the editor ignores all but presses
  EntryShown = 2,   // the last tick repainted the editor around the entry
  EntryCancel = 3,  // the next tick closes the entry without applying it
  EntryCommit = 4,  // the next tick applies the text and closes the entry
};

// The editor of every Windows deliverable: a child window of the class
// "PlugWndClass" inside the host's window, redrawn from a timer, which turns
// Win32 mouse and key messages into the editor's dispatch calls and loads the
// editor images from the module's "PNG" resources.
class IGraphicsWin : public IGraphics
{
public:
  IGraphicsWin(PlugBase* plug, int32_t width, int32_t height, int32_t frameRate);
  ~IGraphicsWin() override;

  bool BlitToScreen(IRECT* r) override;
  void CancelTextEntry() override;
  void SetEditorSize(int32_t width, int32_t height) override;
  bool IsEditorOpen() override { return mEditorHwnd != nullptr; }
  const char* BackendName() override { return "Windows GDI"; }
  int32_t ShowAlert(const char* text, const char* caption, int32_t type) override;
  IPopupMenu* RunPopupMenu(IPopupMenu* menu, IRECT* at) override;
  void StartTextEntry(IControl* control, IText* text, IRECT* r, const char* initialText, IParam* param) override;
  void GetHostFolder(CoreString* out) override;
  void GetPluginFolder(CoreString* out) override;
  void GetDesktopFolder(CoreString* out) override;
  void GetSettingsFolder(CoreString* out, bool systemWide) override;
  void GetSandboxFolder(CoreString* out) override;
  void AskForFile(CoreString* file, int32_t action, CoreString* folder, const char* extensions) override;
  bool AskForColor(IColor* color, const char* prompt) override;
  bool OpenWebPage(const char* url, const char* title, const char* confirmText, const char* errorText) override;
  // parent is the host's window; the result is the editor window, null when
  // it could not be made. Opening an open editor moves it into the new parent.
  void* OpenEditor(void* parent) override;
  void CloseEditor() override;
  void* GetNativeView() override { return mEditorHwnd; }
  bool ReadClipboardText(CoreString* out) override;
  void HidePointer() override;
  void ShowPointer() override;
  void RefreshTooltips() override {}
  RasterIBitmap* LoadPlatformBitmap(int32_t id, const char* name) override;

  static LRESULT CALLBACK EditorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The subclass procedure of an open text entry's EDIT control.
  static LRESULT CALLBACK EntryFieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The host's top-level window, found once and kept.
  HWND GetTopWindow();
  static bool IsChildStyle(HWND window);
  static void RememberClassName(HWND window, CoreString* name);
  static BOOL CALLBACK TopWindowEnumProc(HWND window, LPARAM object);
  // Null hides the tip.
  void SetTooltipText(const char* text);
  void ShowHoverTooltip();

  // A native menu of the menu tree; each menu takes the next block of
  // command identifiers, one per item, from nextId on. Null, with nothing
  // left behind, when any menu of the tree cannot be made.
  static HMENU BuildNativeMenu(IPopupMenu* menu, int32_t* nextId);
  // The menu of the tree that holds command id, numbered as BuildNativeMenu
  // numbers it, and the item's index in it.
  static IPopupMenu* FindMenuById(int32_t id, int32_t* index, int32_t* nextId, IPopupMenu* menu);
  static UINT_PTR CALLBACK ColorDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  // The folder of a module's file, ending with a backslash; "" when unknown.
  static void GetModuleFolder(HMODULE module, CoreString* out);

  // Opens url in the user's browser when the system reports an internet
  // connection; true when the browser took it. Replaceable, so that tests
  // open nothing outside the machine.
  static bool (*sOpenUrl)(HWND owner, const char* url);

  // The redraw timer's identifier, and its period for a frame rate.
  static constexpr UINT_PTR kRedrawTimer = 2;
  static UINT TimerPeriodFor(double frameRate);

  // Set by the effect right after construction; the images and the window
  // class belong to this module.
  HINSTANCE mModuleHandle;

protected:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnTimerTick();
  void OnPaint(HWND window);
  LRESULT OnKeyDown(HWND window, WPARAM wParam, LPARAM lParam);
  void OnButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnWheel(HWND window, WPARAM wParam, LPARAM lParam);
  LRESULT OnEntryColors(HDC dc);
  void TrackHover(HWND window);
  void HideTooltip();
  void CreateTooltips();
  LRESULT HandleEntryMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void PasteNumber(HWND window);
  // The text entry's end: applied, or only closed.
  void CommitTextEntry();
  void CloseTextEntry();
  // Drops what belongs to the editor window, which is gone or about to go
  // (the host may destroy its own window without closing the editor).
  void ForgetWindow();
  // Takes this editor's window out of the module's count, once.
  void ReleaseWindowClass();
  // Releases the mouse capture for a button's release, which ends the press itself.
  void ReleaseOwnCapture();

  HWND mEditorHwnd;
  HWND mEntryHwnd;
  HWND mTipHwnd;
  IControl* mEntryControl;
  IParam* mEntryParam;
  WNDPROC mEntryDefaultProc;
  int32_t mEntryState;
  bool mTipVisible;
  int32_t mTipControl;
  // The colour dialog's custom colours, allocated with new[] on first use.
  COLORREF* mCustomColors;
  uint32_t mProcessId;
  HWND mParentHwnd;
  HWND mTopHwnd;
  CoreString mTopClassName;
  // This editor's window is in the window count: open, or destroyed by the
  // host and not yet closed. The class cannot go while that window lives.
  bool mHoldsWindowClass;
  bool mReleasingCapture;

private:
  // One per module, on the user-interface thread: the editor windows open,
  // and the frame rate of the window being created.
  static int32_t sWindowCount;
  static double sTimerRate;
};

#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace win_test {

// Answers the menus and dialogs that a modal call opens, one step each, in
// order. A thread timer fires inside their modal loops; each firing looks for
// this thread's open menu ("#32768") or its enabled dialog ("#32770", which
// is the innermost one: an open prompt disables the dialog that owns it) and
// hands it to the next step. A window that no step expects, or a step still
// waiting when the time is up, fails the run; the script then closes what is
// open, so that the test fails instead of hanging.
class ModalScript
{
public:
  using DialogStep = std::function<void(HWND dialog)>;

  // The next menu gets these keys (VK_DOWN, VK_RIGHT, VK_RETURN, VK_ESCAPE ...).
  ModalScript& Menu(std::vector<WPARAM> keys);
  // The next dialog is handed to step, which must answer it.
  ModalScript& Dialog(DialogStep step);
  // The next dialog's button id is pressed (IDOK, IDCANCEL, IDYES, IDNO ...).
  ModalScript& Press(int id);
  // The next dialog is a file dialog: name (UTF-8) is typed as the file name, then OK.
  ModalScript& ChooseFile(const std::string& name);

  // Runs call with the script armed; true when every step was used, no
  // other menu or dialog appeared and nothing timed out (Failure tells).
  bool Run(const std::function<void()>& call, int timeoutMs = 15000);
  const std::string& Failure() const { return mFailure; }

  // Each dialog the script answered: its title, and the texts of its static
  // controls, one line each (a message box's text among them).
  struct Seen
  {
    std::string mTitle;
    std::string mText;
  };
  const std::vector<Seen>& SeenDialogs() const { return mSeen; }
  // Where each menu the script answered was on the screen.
  const std::vector<RECT>& SeenMenus() const { return mSeenMenus; }

  static void PressButton(HWND dialog, int id);
  static void SetFileName(HWND dialog, const std::string& name);
  // A dialog item's text, in UTF-8.
  static std::string ItemText(HWND dialog, int id);

private:
  struct Step
  {
    bool mMenu;
    std::vector<WPARAM> mKeys;
    DialogStep mDialog;
  };

  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  void Poll();
  void Fail(const std::string& why);

  std::deque<Step> mSteps;
  std::vector<Seen> mSeen;
  std::vector<RECT> mSeenMenus;
  std::string mFailure;
  DWORD mDeadline = 0;
  HWND mAnswered = nullptr;
};

}  // namespace win_test

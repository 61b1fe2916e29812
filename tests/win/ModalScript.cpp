/*
 * Answers the menus and dialogs that a modal call opens on the current thread, following a script.
 * Menu, Dialog, Press and ChooseFile queue the steps in order; Run then arms a thread timer and
 * makes the call. While the call's modal loop dispatches messages, each timer tick looks for this
 * thread's visible menu and enabled dialog and answers it with the next step, recording dialog
 * text and menu positions. Anything unexpected, late or left unanswered is closed or counted, and
 * the first failure is what Run reports.
 */
#include "tests/win/ModalScript.h"

#include "platform/containers/WideText.h"

#include <dlgs.h>

namespace win_test {

namespace {

// The timer callback receives no context, so the running script is reached through this pointer,
// which is set only while Run is making its call.
ModalScript* gArmed = nullptr;
constexpr UINT kPollMs = 40;

std::string ClassOf(HWND window)
{
  char name[64] = {};
  GetClassNameA(window, name, sizeof(name));
  return name;
}

std::string WindowText(HWND window)
{
  const int length = GetWindowTextLengthA(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  // The reported length may be larger than what is copied, so the string is cut to the count
  // actually returned.
  text.resize(static_cast<size_t>(GetWindowTextA(window, &text[0], length + 1)));
  return text;
}

struct Found
{
  HWND mMenu = nullptr;
  HWND mDialog = nullptr;
};

BOOL CALLBACK FindModal(HWND window, LPARAM out)
{
  Found* found = reinterpret_cast<Found*>(out);
  if (!IsWindowVisible(window)) return TRUE;
  const std::string name = ClassOf(window);
  // The first visible menu is kept, while a later enabled dialog replaces an earlier one; disabled
  // dialogs, such as an owner behind a nested modal, are skipped.
  if (name == "#32768" && !found->mMenu) found->mMenu = window;
  if (name == "#32770" && IsWindowEnabled(window)) found->mDialog = window;
  return TRUE;
}

Found OpenModals()
{
  Found found;
  EnumThreadWindows(GetCurrentThreadId(), FindModal, reinterpret_cast<LPARAM>(&found));
  return found;
}

BOOL CALLBACK CollectStatic(HWND child, LPARAM out)
{
  std::string* text = reinterpret_cast<std::string*>(out);
  // Only static text counts; each non-empty line is added with a trailing newline.
  if (ClassOf(child) != "Static") return TRUE;
  const std::string line = WindowText(child);
  if (!line.empty()) *text += line + "\n";
  return TRUE;
}

}  // namespace

ModalScript& ModalScript::Menu(std::vector<WPARAM> keys)
{
  // Step fields in order: whether it is a menu step, the keys for a menu, and the action for a
  // dialog.
  mSteps.push_back({true, std::move(keys), nullptr});
  return *this;
}

ModalScript& ModalScript::Dialog(DialogStep step)
{
  mSteps.push_back({false, {}, std::move(step)});
  return *this;
}

ModalScript& ModalScript::Press(int id)
{
  return Dialog([id](HWND dialog) { PressButton(dialog, id); });
}

ModalScript& ModalScript::ChooseFile(const std::string& name)
{
  return Dialog([name](HWND dialog) {
    SetFileName(dialog, name);
    PressButton(dialog, IDOK);
  });
}

bool ModalScript::Run(const std::function<void()>& call, int timeoutMs)
{
  mFailure.clear();
  mSeen.clear();
  mSeenMenus.clear();
  mAnswered = nullptr;
  // GetTickCount wraps around, so the deadline is compared through a signed difference in Poll.
  mDeadline = GetTickCount() + static_cast<DWORD>(timeoutMs);
  gArmed = this;
  // A thread timer with no window fires only while messages are dispatched, which means inside the
  // modal loops that call() runs.
  const UINT_PTR timer = SetTimer(nullptr, 0, kPollMs, OnTimer);
  call();
  KillTimer(nullptr, timer);
  gArmed = nullptr;
  // Steps still queued count as a failure only when nothing failed earlier.
  if (mFailure.empty() && !mSteps.empty()) Fail(std::to_string(mSteps.size()) + " steps never used");
  mSteps.clear();
  return mFailure.empty();
}

void CALLBACK ModalScript::OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
  if (gArmed) gArmed->Poll();
}

void ModalScript::Poll()
{
  const Found open = OpenModals();
  const bool late = static_cast<int32_t>(GetTickCount() - mDeadline) > 0;
  if (!open.mMenu && !open.mDialog)
  {
    // With nothing open, the last answered handle is forgotten, so a new dialog that reuses it is
    // still answered.
    mAnswered = nullptr;
    return;
  }
  // A dialog just answered may take a moment to close.
  if (!late && !open.mMenu && open.mDialog == mAnswered) return;
  // A modal of the wrong kind, a pending failure, a passed deadline or an empty script all lead to
  // closing what is open instead of running a step.
  if (!mFailure.empty() || late || mSteps.empty() || mSteps.front().mMenu != (open.mMenu != nullptr))
  {
    // Close what is open, the menu first: a dialog under a menu waits for it.
    if (late) Fail("timed out");
    if (open.mMenu)
    {
      Fail("an unexpected menu");
      EndMenu();
    }
    else
    {
      Fail("an unexpected dialog \"" + WindowText(open.mDialog) + "\"");
      EndDialog(open.mDialog, IDCANCEL);
    }
    return;
  }
  // The step is taken off the queue before it runs, so a tick that comes during its action will
  // not run it again.
  Step step = std::move(mSteps.front());
  mSteps.pop_front();
  if (step.mMenu)
  {
    RECT at = {};
    GetWindowRect(open.mMenu, &at);
    mSeenMenus.push_back(at);
    // Keys are posted, not sent, so the menu's own loop handles them after this tick returns.
    for (WPARAM key : step.mKeys) PostMessageA(open.mMenu, WM_KEYDOWN, key, 0);
    return;
  }
  Seen seen{WindowText(open.mDialog), std::string()};
  EnumChildWindows(open.mDialog, CollectStatic, reinterpret_cast<LPARAM>(&seen.mText));
  mSeen.push_back(seen);
  // Later ticks skip this dialog until it closes or the deadline passes.
  mAnswered = open.mDialog;
  step.mDialog(open.mDialog);
}

void ModalScript::Fail(const std::string& why)
{
  if (mFailure.empty()) mFailure = why;
}

void ModalScript::PressButton(HWND dialog, int id)
{
  // Posts the same WM_COMMAND a click would send, with the button's handle, so the dialog acts on
  // it within its own loop.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void ModalScript::SetFileName(HWND dialog, const std::string& name)
{
  // Tries the file name combo box first and falls back to the plain edit control.
  HWND field = GetDlgItem(dialog, cmb13);
  if (!field) field = GetDlgItem(dialog, edt1);
  SetWindowTextW(field, WideFromUtf8(name).c_str());
}

std::string ModalScript::ItemText(HWND dialog, int id)
{
  HWND item = GetDlgItem(dialog, id);
  if (!item) return std::string();
  // Reads the item as wide text and returns it as UTF-8; a missing item gives an empty string.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(item, &text[0], static_cast<int>(text.size()))));
  return Utf8FromWide(text);
}

}  // namespace win_test

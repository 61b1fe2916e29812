// The text entry over a control: opening, and its end on a timer tick.

#include "win/IGraphicsWin.h"

#include "graphics/IControl.h"

namespace {

constexpr int kEntryTextBytes = 32;

}  // namespace

void IGraphicsWin::StartTextEntry(IControl*, IText*, IRECT*, const char*, IParam*) {}

void IGraphicsWin::CancelTextEntry()
{
  if (mEntryHwnd) mEntryState = EntryCancel;
}

void IGraphicsWin::CommitTextEntry()
{
  char text[kEntryTextBytes] = {};
  SendMessageA(mEntryHwnd, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
  if (mEntryParam)
    ApplyTextEntryResult(mEntryControl, mEntryParam, text);
  else
    mEntryControl->TakeTextFromEntry(text);
  CloseTextEntry();
}

void IGraphicsWin::CloseTextEntry()
{
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(mEntryHwnd, WM_GETFONT, 0, 0));
  SetWindowLongPtrA(mEntryHwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mEntryDefaultProc));
  DestroyWindow(mEntryHwnd);
  if (font) DeleteObject(font);
  mEntryHwnd = nullptr;
  mEntryParam = nullptr;
  mEntryControl = nullptr;
  mEntryDefaultProc = nullptr;
  mEntryState = EntryIdle;
}

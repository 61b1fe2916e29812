// The text entry over a control: opening, the EDIT control's subclass
// procedure, and the entry's end on a timer tick.

#include "win/IGraphicsWin.h"

#include "core/IParam.h"
#include "graphics/IControl.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kEntryControlId = 99;
// Marks the EDIT control as the editor's entry.
constexpr LONG_PTR kEntryTag = static_cast<LONG_PTR>(0xdeadf00bu);

DWORD AlignmentStyle(int32_t alignment)
{
  if (alignment == 0) return ES_LEFT;
  if (alignment == 2) return ES_RIGHT;
  return ES_CENTER;
}

HFONT CreateEntryFont(const IText* text)
{
  return CreateFontA(text->mPointSize, 0, 0, 0, text->mFontStyle == 1 ? FW_BOLD : FW_DONTCARE, text->mFontStyle == 2,
                     FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH, text->mFaceName);
}

bool IsTyped(const IParam* param)
{
  return param && param->mParamType >= BoolParam && param->mParamType <= DoubleParam;
}

// What may be typed for a parameter: digits and signs, and a decimal point
// for a real value; anything for an entry of no type.
bool AcceptsCharacter(const IParam* param, char c)
{
  switch (param->mParamType)
  {
    case BoolParam:
    case IntParam:
    case EnumParam: return (c >= '0' && c <= '9') || c == '+' || c == '-';
    case DoubleParam: return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    default: return true;
  }
}

bool AcceptsText(const IParam* param, const std::string& text)
{
  return std::all_of(text.begin(), text.end(), [param](char c) { return AcceptsCharacter(param, c); });
}

// Text copied from a document often carries blanks or a line break around it.
std::string TrimmedBlanks(const char* text)
{
  const std::string s(text);
  const char* const blanks = " \t\r\n";
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

void IGraphicsWin::StartTextEntry(IControl* control, IText* text, IRECT* r, const char* initialText, IParam* param)
{
  if (!control || !text || !r || mEntryHwnd) return;
  const DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL | AlignmentStyle(text->mAlignment);
  mEntryHwnd =
    CreateWindowExA(0, "EDIT", initialText, style, r->mLeft, r->mTop, r->Width() + 1, r->Height() + 1, mEditorHwnd,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEntryControlId)), mModuleHandle, nullptr);
  if (!mEntryHwnd) return;
  HFONT font = CreateEntryFont(text);
  SendMessageA(mEntryHwnd, EM_LIMITTEXT, static_cast<WPARAM>(control->EntryMaxChars()), 0);
  SendMessageA(mEntryHwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageA(mEntryHwnd, EM_SETSEL, 0, -1);
  // The focus moves before the subclass is in place: opening is not typing.
  SetFocus(mEntryHwnd);
  mEntryDefaultProc = reinterpret_cast<WNDPROC>(
    SetWindowLongPtrA(mEntryHwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&IGraphicsWin::EntryFieldProc)));
  SetWindowLongPtrA(mEntryHwnd, GWLP_USERDATA, kEntryTag);
  mEntryParam = param;
  mEntryControl = control;
}

LRESULT CALLBACK IGraphicsWin::EntryFieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  IGraphicsWin* editor = reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrA(GetParent(window), GWLP_USERDATA));
  if (!editor || editor->mEntryHwnd != window) return DefWindowProcA(window, message, wParam, lParam);
  editor->HideTooltip();
  return editor->HandleEntryMessage(window, message, wParam, lParam);
}

LRESULT IGraphicsWin::HandleEntryMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message)
  {
    case WM_SETFOCUS: mEntryState = EntryTyping; break;
    case WM_KILLFOCUS: mEntryState = EntryCommit; break;
    case WM_GETDLGCODE: {
      LRESULT code = CallWindowProcA(mEntryDefaultProc, window, message, wParam, lParam);
      const MSG* msg = reinterpret_cast<const MSG*>(lParam);
      if (!mEntryParam && msg && msg->message == WM_KEYDOWN && wParam == VK_RETURN) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_KEYDOWN:
      if (wParam == VK_RETURN)
      {
        mEntryState = EntryCommit;
        return 0;
      }
      if (wParam == VK_ESCAPE)
      {
        mEntryState = EntryCancel;
        return 0;
      }
      break;
    case WM_CHAR:
      if (mEntryParam && (wParam & 0xFF) != '\b' && !AcceptsCharacter(mEntryParam, static_cast<char>(wParam))) return 0;
      break;
    case WM_PASTE:
      if (IsTyped(mEntryParam))
      {
        PasteNumber(window);
        return 0;
      }
      break;
    case WM_COMMAND:
      if (HIWORD(wParam) == 1)
      {
        mEntryState = EntryCommit;
        return 0;
      }
      break;
    default: break;
  }
  return CallWindowProcA(mEntryDefaultProc, window, message, wParam, lParam);
}

void IGraphicsWin::PasteNumber(HWND window)
{
  // Pasted text is held to what could be typed, so the value read from the
  // entry is the number the user sees.
  CoreString clipboard;
  if (!ReadClipboardText(&clipboard)) return;
  const std::string text = TrimmedBlanks(clipboard.Get());
  if (text.empty() || !AcceptsText(mEntryParam, text)) return;
  SendMessageA(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void IGraphicsWin::CancelTextEntry()
{
  if (mEntryHwnd) mEntryState = EntryCancel;
}

void IGraphicsWin::CommitTextEntry()
{
  // Room for the whole text, however many characters the control allows.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(mEntryHwnd)) + 1, '\0');
  const LRESULT length =
    SendMessageA(mEntryHwnd, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(std::max<LRESULT>(length, 0)));
  if (mEntryParam)
    ApplyTextEntryResult(mEntryControl, mEntryParam, text.c_str());
  else
    mEntryControl->TakeTextFromEntry(text.c_str());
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

// The text entry itself: the EDIT control it opens, what its subclass lets
// through, pasting, and a value typed into a knob's entry from start to end.

#include "tests/win/WinEditorFixture.h"

#include <string>

using namespace win_test;

namespace {

// Every test starts with the editor open and drawn, so the entry has a parent window and a control
// to belong to.
class TextEntryTest : public WinEditorTest
{
protected:
  void SetUp() override
  {
    WinEditorTest::SetUp();
    OpenAndDraw();
  }

  // A left-aligned entry: a centred one takes no more text than it shows.
  HWND Open(IParam* param, const char* text = "")
  {
    IText style(14, PaletteBlack, "Arial", 0, 0);
    IRECT r(10, 20, 60, 40);
    // The entry belongs to mRecorder, so a committed value can be read back from that control.
    mEditor->StartTextEntry(mRecorder, &style, &r, text, param);
    return mEditor->mEntryHwnd;
  }

  // Keys as a keyboard sends them to the focused field: the key, then the
  // character the message loop makes of it.
  void Type(const std::string& keys)
  {
    for (char c : keys)
    {
      // Return and Escape (27) map to their virtual keys, and any other character to the low byte
      // of VkKeyScanA, which is its virtual key without the shift state.
      const WPARAM key = c == '\r' ? VK_RETURN : c == 27 ? VK_ESCAPE : static_cast<WPARAM>(VkKeyScanA(c) & 0xFF);
      SendMessageA(mEditor->mEntryHwnd, WM_KEYDOWN, key, 1);
      // WM_KEYDOWN for Return or Escape can close the entry, so the character is sent only while
      // the entry window still exists.
      if (mEditor->mEntryHwnd) SendMessageA(mEditor->mEntryHwnd, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
  }

  std::string FieldText()
  {
    char text[128] = {};
    GetWindowTextA(mEditor->mEntryHwnd, text, sizeof(text));
    return text;
  }

  void CloseEntry()
  {
    // Cancelling does not remove the window at once; the assert after the tick shows that the
    // timer completes the close.
    mEditor->CancelTextEntry();
    Tick();
    ASSERT_EQ(nullptr, mEditor->mEntryHwnd);
  }

  // Puts text on the clipboard, as another program would.
  void SetClipboard(const std::string& text)
  {
    ASSERT_TRUE(OpenClipboard(mFrame));
    EmptyClipboard();
    // GMEM_MOVEABLE memory holding the text and its terminating zero, as CF_TEXT requires; after
    // SetClipboardData the clipboard owns it, so it is not freed here.
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(data), text.c_str(), text.size() + 1);
    GlobalUnlock(data);
    SetClipboardData(CF_TEXT, data);
    CloseClipboard();
  }

  void SetDelay(double ms)
  {
    mPlug->Param(kDelay)->mPlainValue = ms;
    mEditor->PushParamToControls(kDelay, ms, false);
  }

  // Opens the delay knob's entry as a click on its value text does.
  HWND OpenDelayEntry()
  {
    // Presses and releases 4 pixels inside the top-left corner of the delay knob's value text.
    const IRECT* text = mDelayKnob->TextRect();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(text->mLeft + 4, text->mTop + 4));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(text->mLeft + 4, text->mTop + 4));
    return mEditor->mEntryHwnd;
  }
};

TEST_F(TextEntryTest, OpensAnEditControlOverTheRectangle)
{
  struct Case
  {
    int32_t alignment;
    int32_t fontStyle;
    LONG alignStyle;
    LONG weight;
    BYTE italic;
  };
  // Alignment 0, 1 and 2 give left, centred and right; 5 is out of range and gives centred. Font
  // style 1 gives bold and 2 italic.
  for (const Case& c : {Case{0, 0, ES_LEFT, FW_DONTCARE, 0}, Case{1, 1, ES_CENTER, FW_BOLD, 0},
                        Case{2, 2, ES_RIGHT, FW_DONTCARE, 1}, Case{5, 0, ES_CENTER, FW_DONTCARE, 0}})
  {
    SCOPED_TRACE(c.alignment);
    IText style(17, PaletteBlack, "Arial", c.fontStyle, c.alignment);
    IRECT r(10, 20, 60, 40);
    mEditor->StartTextEntry(mRecorder, &style, &r, "12.5", mPlug->Param(kLevel));
    HWND entry = mEditor->mEntryHwnd;
    ASSERT_NE(nullptr, entry);

    char name[16] = {};
    GetClassNameA(entry, name, sizeof(name));
    EXPECT_STREQ("Edit", name);
    EXPECT_EQ(mEditor->Window(), GetParent(entry));
    EXPECT_EQ(99, GetDlgCtrlID(entry));
    const LONG styles = GetWindowLongA(entry, GWL_STYLE);
    // Only requires these bits to be set; other style bits may be present.
    const LONG wanted = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL;
    EXPECT_EQ(wanted, styles & wanted);
    EXPECT_EQ(c.alignStyle, styles & (ES_CENTER | ES_RIGHT));
    RECT at = {};
    GetWindowRect(entry, &at);
    MapWindowPoints(nullptr, mEditor->Window(), reinterpret_cast<POINT*>(&at), 2);
    // The window is one pixel larger to the right and below than the IRECT: (10, 20, 60, 40)
    // becomes (10, 20, 61, 41).
    EXPECT_EQ(Show(IRECT(10, 20, 61, 41)), Show(IRECT(at.left, at.top, at.right, at.bottom)));

    EXPECT_EQ("12.5", FieldText());
    // The limit is 7 characters, the same limit that cuts the typed and pasted text in the later
    // tests.
    EXPECT_EQ(7, SendMessageA(entry, EM_GETLIMITTEXT, 0, 0));
    // Preset to values that EM_GETSEL must overwrite, so a query that left them unchanged would
    // fail the checks.
    DWORD from = 1;
    DWORD to = 0;
    SendMessageA(entry, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(0u, from);
    EXPECT_EQ(4u, to) << "the whole text is selected";
    EXPECT_EQ(entry, GetFocus());
    EXPECT_EQ(EntryIdle, mEditor->mEntryState) << "taking the focus on opening is not typing";
    // The editor marks its entry with a fixed tag in the user data.
    EXPECT_EQ(static_cast<LONG_PTR>(0xdeadf00bu), GetWindowLongPtrA(entry, GWLP_USERDATA));

    LOGFONTA font = {};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(entry, WM_GETFONT, 0, 0)), sizeof(font), &font);
    EXPECT_EQ(17, font.lfHeight);
    EXPECT_EQ(c.weight, font.lfWeight);
    EXPECT_EQ(c.italic, font.lfItalic);
    EXPECT_STREQ("Arial", font.lfFaceName);

    // One entry at a time.
    mEditor->StartTextEntry(mKnob, &style, &r, "1", nullptr);
    // A second StartTextEntry while an entry is open changes nothing: the window and the owning
    // control stay those of the first call.
    EXPECT_EQ(entry, mEditor->mEntryHwnd);
    EXPECT_EQ(mRecorder, mEditor->mEntryControl);
    CloseEntry();
  }
  IText style;
  IRECT r(10, 20, 60, 40);
  // Without a control, no entry is opened.
  mEditor->StartTextEntry(nullptr, &style, &r, "1", nullptr);
  EXPECT_EQ(nullptr, mEditor->mEntryHwnd);
}

TEST_F(TextEntryTest, OnlyWhatMakesANumberCanBeTypedForAParameter)
{
  IParam boolean;
  boolean.DefineBool("b", false, "", "");
  IParam integer;
  integer.DefineInt("i", 0, -100, 100, "", "");
  IParam list;
  list.DefineEnum("e", 0, 3, "", "");
  IParam real;
  real.DefineDouble("d", 0.0, -100.0, 100.0, 0.1, "", "", 1.0);
  IParam untyped;
  struct Case
  {
    IParam* param;
    const char* typed;
    const char* kept;
  };
  // Tab, Ctrl+V, Ctrl+C and Escape as character codes; for a typed parameter each must leave the
  // field's text as it was.
  const std::string controls = std::string("\t\x16\x03") + "\x1b";
  // Each case shows what the filter drops: "12.5x" loses x, "-1e3" loses e, an integer refuses
  // ".", a bool keeps "1+" and drops the space and letters, a list drops "a"; an untyped parameter
  // and no parameter take everything; backspaces edit, so "12\b\b3" leaves "3".
  for (const Case& c : {Case{&real, "12.5x", "12.5"}, Case{&real, "-1e3", "-13"}, Case{&integer, "-7.", "-7"},
                        Case{&boolean, "1+ on", "1+"}, Case{&list, "-2a", "-2"}, Case{&untyped, "a.b c", "a.b c"},
                        Case{nullptr, "free", "free"}, Case{&real, "12\b\b3", "3"}})
  {
    SCOPED_TRACE(c.typed);
    Open(c.param);
    for (const char* p = c.typed; *p; ++p) SendMessageA(mEditor->mEntryHwnd, WM_CHAR, static_cast<BYTE>(*p), 1);
    // Tab, the clipboard shortcuts and Escape as characters.
    for (char k : controls)
      if (c.param && c.param != &untyped) SendMessageA(mEditor->mEntryHwnd, WM_CHAR, static_cast<BYTE>(k), 1);
    EXPECT_EQ(c.kept, FieldText());
    CloseEntry();
  }
  // The control's limit: the eighth character is refused.
  Open(nullptr);
  // The field already holds seven characters, so the control rejects the eighth.
  for (char ch : std::string("12345678")) SendMessageA(mEditor->mEntryHwnd, WM_CHAR, static_cast<BYTE>(ch), 1);
  EXPECT_EQ("1234567", FieldText());
  CloseEntry();
}

TEST_F(TextEntryTest, KeysAndFocusDecideTheEntrysEnd)
{
  struct Case
  {
    UINT message;
    WPARAM wParam;
    int32_t state;
    LRESULT result;  // -1: the control's own
  };
  // Return commits and Escape cancels, and both are consumed with 0; gaining the focus means
  // typing and losing it commits; WM_COMMAND with MAKEWPARAM(1, 1) commits; an arrow key leaves
  // the state idle and goes to the control.
  for (const Case& c : {Case{WM_KEYDOWN, VK_RETURN, EntryCommit, 0}, Case{WM_KEYDOWN, VK_ESCAPE, EntryCancel, 0},
                        Case{WM_SETFOCUS, 0, EntryTyping, -1}, Case{WM_KILLFOCUS, 0, EntryCommit, -1},
                        Case{WM_COMMAND, MAKEWPARAM(1, 1), EntryCommit, 0}, Case{WM_KEYDOWN, VK_LEFT, EntryIdle, -1}})
  {
    SCOPED_TRACE(c.message);
    HWND entry = Open(mPlug->Param(kLevel));
    const LRESULT result = SendMessageA(entry, c.message, c.wParam, 0);
    // A result of -1 means the control's own answer, which is not checked.
    if (c.result >= 0)
    {
      EXPECT_EQ(c.result, result) << "taken, not passed on";
    }
    EXPECT_EQ(c.state, mEditor->mEntryState);
    CloseEntry();
  }

  // In a host's dialog, Return belongs to an entry without a parameter.
  MSG returnKey = {};
  returnKey.message = WM_KEYDOWN;
  returnKey.wParam = VK_RETURN;
  HWND entry = Open(nullptr);
  // For an entry without a parameter, the answer includes DLGC_WANTALLKEYS, so a dialog leaves
  // Return to the field.
  const LRESULT code = SendMessageA(entry, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&returnKey));
  EXPECT_EQ(DLGC_WANTALLKEYS, code & DLGC_WANTALLKEYS);
  CloseEntry();
  entry = Open(mPlug->Param(kLevel));
  // With a parameter, the subclass gives the same answer as the Edit class's own window procedure,
  // called here directly.
  const LRESULT own = CallWindowProcA(reinterpret_cast<WNDPROC>(GetClassLongPtrA(entry, GCLP_WNDPROC)), entry,
                                      WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&returnKey));
  EXPECT_EQ(own, SendMessageA(entry, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&returnKey)));
  CloseEntry();
}

TEST_F(TextEntryTest, AKnobsEntryTakesATypedValueOnReturnAndDropsItOnEscape)
{
  struct Case
  {
    const char* typed;
    double value;
  };
  // Letters are refused, so "7x5y0" gives 750; "abc" leaves "500"; Escape keeps 500; the results
  // show a range of 10 to 5000, since 99999 becomes 5000 and -3 becomes 10.
  for (const Case& c : {Case{"750\r", 750.0}, Case{"7x5y0\r", 750.0}, Case{"abc\r", 500.0}, Case{"750\x1b", 500.0},
                        Case{"99999\r", 5000.0}, Case{"-3\r", 10.0}})
  {
    SCOPED_TRACE(c.typed);
    SetDelay(500.0);
    ASSERT_NE(nullptr, OpenDelayEntry());
    EXPECT_EQ(mPlug->Param(kDelay), mEditor->mEntryParam);
    EXPECT_EQ("500", FieldText());
    // The open entry's "500" is fully selected, so the first accepted character replaces it.
    Type(c.typed);
    Tick();
    EXPECT_EQ(nullptr, mEditor->mEntryHwnd);
    EXPECT_DOUBLE_EQ(c.value, mPlug->Param(kDelay)->mPlainValue);
  }
}

// Pasted text is held to what could be typed: a paste that could not is
// refused whole, and the field keeps its text.
TEST_F(TextEntryTest, PastingANumberIsTypingIt)
{
  struct Case
  {
    const char* pasted;
    const char* field;
    double value;
  };
  // Leading space and line ending are dropped from " 750\r\n"; "0x1F4", "1e3", "nan" and "2,5"
  // each contain a character that could not be typed, so the field keeps "500".
  for (const Case& c : {Case{"750", "750", 750.0}, Case{" 750\r\n", "750", 750.0}, Case{"0x1F4", "500", 500.0},
                        Case{"1e3", "500", 500.0}, Case{"nan", "500", 500.0}, Case{"2,5", "500", 500.0}})
  {
    SCOPED_TRACE(c.pasted);
    SetDelay(500.0);
    SetClipboard(c.pasted);
    HWND entry = OpenDelayEntry();
    ASSERT_NE(nullptr, entry);
    SendMessageA(entry, WM_PASTE, 0, 0);
    EXPECT_EQ(c.field, FieldText());
    // Return commits whatever the paste left, so a refused paste commits the old 500.
    Type("\r");
    Tick();
    EXPECT_DOUBLE_EQ(c.value, mPlug->Param(kDelay)->mPlainValue);
  }
  // Without a parameter the field takes any text.
  SetClipboard("any text");
  Open(nullptr);
  SendMessageA(mEditor->mEntryHwnd, WM_PASTE, 0, 0);
  // The eight characters of "any text" are cut to seven.
  EXPECT_EQ("any tex", FieldText()) << "cut to the control's limit";
  CloseEntry();
}

TEST_F(TextEntryTest, AnEntryLongerThanThirtyOneCharactersArrivesWhole)
{
  // The recorder takes up to 40 characters, and the typed text has 43, so it should receive
  // exactly the first 40 after "text ".
  mRecorder->SetEntryMaxChars(40);
  Open(nullptr);
  const std::string text = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFG";
  for (char c : text) SendMessageA(mEditor->mEntryHwnd, WM_CHAR, static_cast<BYTE>(c), 1);
  SendMessageA(mEditor->mEntryHwnd, WM_KEYDOWN, VK_RETURN, 1);
  Tick();
  EXPECT_EQ((std::vector<std::string>{"text " + text.substr(0, 40)}), mRecorder->Take());
}

// Real input through the system's mouse and keyboard, and the editor's own
// timer. The first click on the knob's value text opens the entry, whose text
// is selected; the second click of a double click lands in the entry and
// places the caret, so the user clears the text before typing.
TEST_F(TextEntryTest, ADoubleClickAndTypingSetTheDelayTime)
{
  const IRECT* text = mDelayKnob->TextRect();
  const POINT at = ScreenPoint(text->mLeft + 6, text->mTop + 6);
  // The frame is brought to the foreground so that the system sends the synthetic input to its
  // windows; the pointer starts 6 pixels inside the value text.
  SetForegroundWindow(mFrame);
  ASSERT_TRUE(MovePointerTo(at));
  std::vector<INPUT> input;
  // Builds one INPUT: a mouse event when mouse flags are given, otherwise a keyboard event for key
  // with keyFlags.
  auto add = [&input](DWORD mouse, WORD key, DWORD keyFlags) {
    INPUT i = {};
    if (mouse)
    {
      i.type = INPUT_MOUSE;
      i.mi.dwFlags = mouse;
    }
    else
    {
      i.type = INPUT_KEYBOARD;
      i.ki.wVk = key;
      i.ki.dwFlags = keyFlags;
    }
    input.push_back(i);
  };
  // Two press-and-release pairs at the pointer's place, sent in one batch so they arrive as a
  // double click.
  for (int click = 0; click < 2; ++click)
  {
    add(MOUSEEVENTF_LEFTDOWN, 0, 0);
    add(MOUSEEVENTF_LEFTUP, 0, 0);
  }
  SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
  // PumpUntil dispatches messages until the condition holds, so the editor's own handlers and
  // timer do the work.
  ASSERT_TRUE(PumpUntil([this] { return mEditor->mEntryHwnd != nullptr; })) << "no entry opened";
  EXPECT_EQ(mDelayKnob, mEditor->mEntryControl);
  // An empty selection means a caret, not the text that was selected when the entry opened.
  const auto caretPlaced = [this] {
    DWORD from = 0;
    DWORD to = 1;
    SendMessageA(mEditor->mEntryHwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return from == to;
  };
  ASSERT_TRUE(PumpUntil(caretPlaced)) << "the second click placed no caret in the entry";

  input.clear();
  // End and three backspaces delete "500", then 7, 5, 0 and Return type and commit the new value;
  // each key is sent as a press followed by a release.
  for (WORD key :
       {WORD(VK_END), WORD(VK_BACK), WORD(VK_BACK), WORD(VK_BACK), WORD('7'), WORD('5'), WORD('0'), WORD(VK_RETURN)})
  {
    add(0, key, 0);
    add(0, key, KEYEVENTF_KEYUP);
  }
  SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
  ASSERT_TRUE(PumpUntil([this] { return mEditor->mEntryHwnd == nullptr; })) << "the entry never closed";
  EXPECT_DOUBLE_EQ(750.0, mPlug->Param(kDelay)->mPlainValue);
}

}  // namespace

// The file and colour dialogs, message boxes, the web-page opener, the
// folder getters and the clipboard, through the real system calls.

#include "tests/win/ModalScript.h"
#include "tests/win/TempFolder.h"
#include "tests/win/WinEditorFixture.h"

#include <colordlg.h>
#include <commdlg.h>
#include <dlgs.h>
#include <shlobj.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace win_test;

namespace {

// Paths are compared ignoring case, since the dialogs and the shell need not give back the case
// they were given.
bool SameText(const std::string& a, const std::string& b)
{
  return _stricmp(a.c_str(), b.c_str()) == 0;
}

std::string Environment(const char* name)
{
  const char* value = std::getenv(name);
  // An unset variable gives an empty string, which the folder test's size check catches for most
  // cases.
  return value ? value : "";
}

bool FileExists(const std::string& path)
{
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string CurrentFolder()
{
  char folder[MAX_PATH] = {};
  // If the call fails, the buffer stays zeroed and the result is empty.
  GetCurrentDirectoryA(sizeof(folder), folder);
  return folder;
}

// The user's desktop in folder while this lives, as for a user whose profile
// is named outside the code page: the shell reads the user's shell folders
// from the registry.
class MovedDesktop
{
public:
  explicit MovedDesktop(const std::string& folder)
  {
    RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &mKey,
                    nullptr);
    mOldBytes = sizeof(mOld);
    // mOldBytes is set to the buffer size first because the query reads it as room available and
    // writes back the bytes stored.
    mHadOld = RegQueryValueExW(mKey, L"Desktop", nullptr, &mOldType, mOld, &mOldBytes) == ERROR_SUCCESS;
    const std::wstring path = WideFromUtf8(folder);
    // The size counts the terminating null: a 10-character folder is written as 22 bytes.
    RegSetValueExW(mKey, L"Desktop", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
  }
  ~MovedDesktop()
  {
    // The old value goes back with its own type and size; if there was none, the value is deleted
    // so the key is as it was before.
    if (mHadOld)
      RegSetValueExW(mKey, L"Desktop", 0, mOldType, mOld, mOldBytes);
    else
      RegDeleteValueW(mKey, L"Desktop");
    RegCloseKey(mKey);
  }
  MovedDesktop(const MovedDesktop&) = delete;
  MovedDesktop& operator=(const MovedDesktop&) = delete;

private:
  static constexpr const wchar_t* kShellFolders =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  HKEY mKey = nullptr;
  BYTE mOld[2 * MAX_PATH] = {};
  DWORD mOldBytes = 0;
  DWORD mOldType = 0;
  bool mHadOld = false;
};

class DialogTest : public WinEditorTest
{
protected:
  // Every dialog test starts with the editor open and drawn in the frame.
  void SetUp() override
  {
    WinEditorTest::SetUp();
    OpenAndDraw();
  }
};

// A fresh folder of its own for each test.
class FileDialogTest : public DialogTest
{
protected:
  void SetUp() override
  {
    DialogTest::SetUp();
    // mFolder is empty when TempFolder could not make its folder, and the tests would otherwise
    // work in the wrong place.
    ASSERT_FALSE(mFolder.empty());
  }

  // The dialog's file name, filter and current folder, then the name typed and OK.
  ModalScript::DialogStep Inspect(const std::string& typed)
  {
    // Captures this and writes what the dialog showed into the fixture's members; the name is read
    // from cmb13 first and from edt1 when that is empty, as a file dialog holds it in one or the
    // other.
    return [this, typed](HWND dialog) {
      mNameShown = ModalScript::ItemText(dialog, cmb13);
      if (mNameShown.empty()) mNameShown = ModalScript::ItemText(dialog, edt1);
      mFilterShown = ModalScript::ItemText(dialog, cmb1);
      wchar_t folder[MAX_PATH] = {};
      // The folder comes back without a trailing backslash, which is why the tests compare it with
      // a backslash appended.
      SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
      mFolderShown = Utf8FromWide(folder);
      // An empty name means the step cancels instead of typing.
      if (typed.empty())
      {
        ModalScript::PressButton(dialog, IDCANCEL);
        return;
      }
      ModalScript::SetFileName(dialog, typed);
      ModalScript::PressButton(dialog, IDOK);
    };
  }

  void Ask(ModalScript& script, int32_t action, const char* extensions = "fxp")
  {
    // The tests use action 1 for saving and 0 for opening; the script must have a step for every
    // dialog AskForFile opens, or Run fails.
    ASSERT_TRUE(script.Run([&] { mEditor->AskForFile(&mFile, action, &mChosenFolder, extensions); }))
      << script.Failure();
  }

  // mTemp is declared before mFolder, so it is made first and mFolder reads a path that exists.
  TempFolder mTemp;
  const std::string mFolder = mTemp.Path();
  CoreString mFile;
  CoreString mChosenFolder;
  std::string mNameShown;
  std::string mFilterShown;
  std::string mFolderShown;
};

TEST_F(FileDialogTest, SavingAddsTheExtensionAndAsksBeforeReplacingAFile)
{
  mChosenFolder.Set(mFolder.c_str());
  ModalScript script;
  script.Dialog(Inspect("song"));
  // Typing "song" while saving with extensions "fxp" must give back "song.fxp" in the chosen
  // folder.
  Ask(script, 1);
  const std::string path = mFolder + "song.fxp";
  EXPECT_STREQ(path.c_str(), mFile.Get());
  EXPECT_STREQ(mFolder.c_str(), mChosenFolder.Get());
  EXPECT_EQ("*.fxp", mFilterShown);
  EXPECT_TRUE(SameText(mFolder, mFolderShown + "\\")) << mFolderShown;
  // The file now exists, so the next save of the same name brings up the replace prompt.
  std::ofstream(path) << "program";

  // Refusing to replace it returns to the dialog; cancelling that gives no file.
  mFile.Set("song");
  // Three dialogs in order: the file dialog, the replace prompt answered No, and the file dialog
  // again, cancelled; SeenDialogs()[1] is the prompt.
  script.ChooseFile("song").Press(IDNO).Press(IDCANCEL);
  Ask(script, 1);
  EXPECT_STREQ("", mFile.Get());
  EXPECT_STREQ(mFolder.c_str(), mChosenFolder.Get()) << "the folder is kept";
  ASSERT_EQ(3u, script.SeenDialogs().size());
  EXPECT_NE(std::string::npos, script.SeenDialogs()[1].mText.find("replace")) << script.SeenDialogs()[1].mText;

  // The same script object is reused; the previous Run used up all its steps.
  script.ChooseFile("song").Press(IDYES);
  Ask(script, 1);
  EXPECT_STREQ(path.c_str(), mFile.Get());
}

TEST_F(FileDialogTest, OpeningTakesOnlyAFileThatExists)
{
  const std::string path = mFolder + "bank.fxp";
  std::ofstream(path) << "program";
  mChosenFolder.Set(mFolder.c_str());
  ModalScript script;
  // The missing file is refused with a message, and the dialog stays.
  script.ChooseFile("missing.fxp").Press(IDOK).ChooseFile("bank.fxp");
  Ask(script, 0);
  EXPECT_STREQ(path.c_str(), mFile.Get());

  // A name set beforehand must be emptied when the dialog is cancelled.
  mFile.Set("bank.fxp");
  script.Press(IDCANCEL);
  Ask(script, 0);
  EXPECT_STREQ("", mFile.Get());
}

// The chosen path comes back as UTF-8 whatever the folder and file are
// named; the host's current folder is the host's: a plug-in's dialogs leave
// it where it was.
TEST_F(FileDialogTest, SavingAndLoadingHandBackThePathAndLeaveTheCurrentFolderAlone)
{
  const std::string before = CurrentFolder();
  // If the test already ran in mFolder, the current-folder checks could not tell whether a dialog
  // changed it.
  ASSERT_FALSE(SameText(mFolder, before + "\\")) << "the test starts elsewhere";
  struct Case
  {
    const char* folder;
    const char* file;
  };
  // The second case names the folder and file outside the code page, so any narrow conversion
  // would mangle the path.
  for (const Case& c : {Case{"plain", "kept"}, Case{"日本", "入力"}})
  {
    SCOPED_TRACE(c.folder);
    const std::string folder = mTemp.Subfolder(c.folder);
    ASSERT_FALSE(folder.empty());
    mFile.Set("");
    mChosenFolder.Set(folder.c_str());
    ModalScript script;
    script.Dialog(Inspect(c.file));
    Ask(script, 1);
    EXPECT_TRUE(SameText(folder, mFolderShown + "\\")) << "the dialog starts in " << mFolderShown;
    const std::string path = folder + c.file + ".fxp";
    EXPECT_STREQ(path.c_str(), mFile.Get());
    EXPECT_STREQ(folder.c_str(), mChosenFolder.Get());
    EXPECT_EQ(before, CurrentFolder()) << "after saving";
    // u8path makes the UTF-8 path name the right file; a plain string would be read in the code
    // page.
    std::ofstream(std::filesystem::u8path(path)) << "program";

    // The folder handed back starts the next dialog.
    script.ChooseFile(std::string(c.file) + ".fxp");
    Ask(script, 0);
    EXPECT_STREQ(path.c_str(), mFile.Get());
    EXPECT_EQ(before, CurrentFolder()) << "after loading";
  }
}

TEST_F(FileDialogTest, WithoutAFolderTheDialogStartsOnTheDesktop)
{
  char desktop[MAX_PATH] = {};
  ASSERT_EQ(S_OK, SHGetFolderPathA(nullptr, CSIDL_DESKTOP, nullptr, SHGFP_TYPE_CURRENT, desktop));
  std::string moved = mTemp.Subfolder("日本");
  ASSERT_FALSE(moved.empty());
  // pop_back drops the trailing backslash so the path compares with the dialog's folder, which has
  // none.
  moved.pop_back();
  for (const std::string& place : {std::string(desktop), moved})
  {
    SCOPED_TRACE(place);
    std::unique_ptr<MovedDesktop> move;
    // Only the second pass moves the desktop; the MovedDesktop dies at the end of that pass,
    // restoring the registry.
    if (place == moved) move = std::make_unique<MovedDesktop>(moved);
    mChosenFolder.Set("");
    ModalScript script;
    script.Dialog(Inspect(""));
    Ask(script, 1);
    EXPECT_TRUE(SameText(place, mFolderShown)) << mFolderShown;
    EXPECT_TRUE(SameText(place, mChosenFolder.Get())) << mChosenFolder.Get();
    EXPECT_STREQ("", mFile.Get());
  }

  // A closed editor shows no dialog and empties the name.
  mEditor->CloseEditor();
  mFile.Set("kept.fxp");
  ModalScript script;
  Ask(script, 1);
  EXPECT_STREQ("", mFile.Get());
}

// Names and extension lists too long for the dialog's buffers are cut to fit.
TEST_F(FileDialogTest, TooLongNamesAndPatternsAreCut)
{
  std::string extensions;
  // 50 extensions of three letters, 199 characters with their blanks.
  for (int i = 0; i < 50; ++i) extensions += i ? " abc" : "abc";
  ModalScript script;
  // Cut in characters, however many bytes each takes in UTF-8.
  for (const std::string character : {"n", "日"})
  {
    std::string name;
    // 2000 characters: 2000 bytes for "n", 6000 for a character of three UTF-8 bytes; the name
    // shown must keep 254 characters, i.e. 254 or 762 bytes.
    for (int i = 0; i < 2000; ++i) name += character;
    mFile.Set(name.c_str());
    // A 2000-character folder that does not exist, too long for the dialog's buffer.
    mChosenFolder.Set(std::string(2000, 'f').c_str());
    script.Dialog(Inspect(""));
    Ask(script, 1, extensions.c_str());
    EXPECT_EQ(name.substr(0, 254 * character.size()), mNameShown) << character;
  }
  ASSERT_EQ(126u, mFilterShown.size()) << mFilterShown;
  EXPECT_EQ(0u, mFilterShown.find("*.abc;*.abc;"));

  // A leading blank and two blanks in a row make empty extensions.
  mChosenFolder.Set(mFolder.c_str());
  script.Dialog(Inspect(""));
  Ask(script, 1, " fxp  fxb");
  // " fxp  fxb" splits into an empty extension, fxp, another empty one and fxb.
  EXPECT_EQ("*.;*.fxp;*.;*.fxb", mFilterShown);

  // So is a first extension too long to be the default one.
  const std::string longExtension(2000, 'e');
  script.Dialog(Inspect(""));
  Ask(script, 1, (longExtension + " fxp").c_str());
  // The pattern keeps 124 characters of the extension, 126 with "*.", the same length the first
  // case was cut to, and " fxp" no longer fits.
  EXPECT_EQ("*." + longExtension.substr(0, 124), mFilterShown);
}

TEST_F(DialogTest, TheColourDialogKeepsItsCustomColoursAndTheAlpha)
{
  // Alpha 77, red 10, green 20, blue 30: the dialog edits only red, green and blue, so alpha must
  // come back untouched.
  IColor color(77, 10, 20, 30);
  ModalScript script;
  script.Dialog([](HWND dialog) {
    // Red becomes 200, COLOR_ADD stores the colour in the first custom slot, then OK.
    SetDlgItemInt(dialog, COLOR_RED, 200, FALSE);
    ModalScript::PressButton(dialog, COLOR_ADD);
    ModalScript::PressButton(dialog, IDOK);
  });
  bool chosen = false;
  ASSERT_TRUE(script.Run([&] { chosen = mEditor->AskForColor(&color, "Pick a colour"); })) << script.Failure();
  EXPECT_TRUE(chosen);
  EXPECT_EQ("Pick a colour", script.SeenDialogs()[0].mTitle);
  EXPECT_EQ(77, color.mA);
  EXPECT_EQ(200, color.mR);
  EXPECT_EQ(20, color.mG);
  EXPECT_EQ(30, color.mB);
  ASSERT_NE(nullptr, mEditor->mCustomColors);
  EXPECT_EQ(RGB(200, 20, 30), mEditor->mCustomColors[0]);

  // The next dialog starts from the kept colours and writes them back.
  IColor other(5, 1, 2, 3);
  // Pressing OK at once must return the colour passed in and leave the kept custom colour where it
  // was.
  script.Press(IDOK);
  ASSERT_TRUE(script.Run([&] { chosen = mEditor->AskForColor(&other, nullptr); })) << script.Failure();
  EXPECT_TRUE(chosen);
  EXPECT_EQ(RGB(1, 2, 3), RGB(other.mR, other.mG, other.mB));
  EXPECT_EQ(5, other.mA);
  EXPECT_EQ(RGB(200, 20, 30), mEditor->mCustomColors[0]);

  // Cancelling returns false and leaves the colour as it was.
  script.Press(IDCANCEL);
  ASSERT_TRUE(script.Run([&] { chosen = mEditor->AskForColor(&other, nullptr); })) << script.Failure();
  EXPECT_FALSE(chosen);
  EXPECT_EQ(RGB(1, 2, 3), RGB(other.mR, other.mG, other.mB));
}

TEST_F(DialogTest, AlertsAnswerWithTheButtonPressed)
{
  struct Case
  {
    int32_t type;
    int answer;
  };
  for (const Case& c : {Case{MB_YESNOCANCEL, IDNO}, Case{MB_OKCANCEL, IDCANCEL}, Case{MB_OK, IDOK}})
  {
    SCOPED_TRACE(c.type);
    HWND owner = nullptr;
    ModalScript script;
    script.Dialog([&](HWND dialog) {
      // The owner is read inside the step, while the message box still exists.
      owner = GetWindow(dialog, GW_OWNER);
      ModalScript::PressButton(dialog, c.answer);
    });
    int32_t result = 0;
    ASSERT_TRUE(script.Run([&] { result = mEditor->ShowAlert("Replace the preset?", "QuorlaOrvane", c.type); }))
      << script.Failure();
    EXPECT_EQ(c.answer, result);
    EXPECT_EQ(mFrame, owner) << "owned by the host's top window";
    EXPECT_EQ("QuorlaOrvane", script.SeenDialogs()[0].mTitle);
    EXPECT_NE(std::string::npos, script.SeenDialogs()[0].mText.find("Replace the preset?"));
  }
}

// A function-local static, because RecordUrl is installed as a plain function pointer and cannot
// capture.
std::vector<std::string>& OpenedUrls()
{
  static std::vector<std::string> urls;
  return urls;
}

bool gBrowserTakesUrls = true;

bool RecordUrl(HWND, const char* url)
{
  OpenedUrls().push_back(url);
  return gBrowserTakesUrls;
}

TEST_F(DialogTest, AWebPageOpensOnlyWhenConfirmedAndTakenAndTellsWhyNot)
{
  struct Case
  {
    const char* confirm;
    int answer;  // to the confirmation
    bool taken;
    const char* error;
    bool opened;
    size_t urls;
    const char* errorShown;
  };
  // E.g. the fourth case: no confirmation, a browser that refuses the URL and an error text, so
  // the URL is tried once, nothing opens and a message box showing "offline" is answered OK; the
  // fifth has no error text and shows nothing.
  const Case cases[] = {
    {nullptr, 0, true, "offline", true, 1, nullptr},    {"Visit?", IDNO, true, "offline", false, 0, nullptr},
    {"Visit?", IDYES, true, nullptr, true, 1, nullptr}, {nullptr, 0, false, "offline", false, 1, "offline"},
    {nullptr, 0, false, nullptr, false, 1, nullptr},
  };
  // The real opener is kept and put back after the loop, so later tests use it again.
  bool (*const browser)(HWND, const char*) = IGraphicsWin::sOpenUrl;
  IGraphicsWin::sOpenUrl = RecordUrl;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.confirm ? c.confirm : "-") + (c.taken ? " taken" : " refused"));
    OpenedUrls().clear();
    gBrowserTakesUrls = c.taken;
    ModalScript script;
    // Steps are queued in the order the dialogs appear: the confirmation first, then the error
    // message.
    if (c.confirm) script.Press(c.answer);
    if (c.errorShown) script.Press(IDOK);
    bool opened = false;
    ASSERT_TRUE(
      script.Run([&] { opened = mEditor->OpenWebPage("https://example.invalid/", "Web", c.confirm, c.error); }))
      << script.Failure();
    EXPECT_EQ(c.opened, opened);
    EXPECT_EQ(c.urls, OpenedUrls().size());
    if (c.errorShown)
    {
      EXPECT_NE(std::string::npos, script.SeenDialogs().back().mText.find(c.errorShown));
    }
  }
  IGraphicsWin::sOpenUrl = browser;
}

TEST_F(DialogTest, FolderGettersNameTheSystemsFolders)
{
  CoreString folder;
  mEditor->GetHostFolder(&folder);
  char program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, program, sizeof(program));
  // The program's file name is what follows its path's last backslash.
  const std::string programName = std::strrchr(program, '\\') + 1;
  EXPECT_EQ('\\', folder.Get()[folder.GetLength() - 1]);
  EXPECT_TRUE(FileExists(folder.Get() + programName)) << folder.Get();

  // The module beside the program, and a copy of it in a folder named
  // outside the code page.
  TempFolder temp;
  const std::string beside = folder.Get();
  const std::string elsewhere = temp.Subfolder("日本");
  ASSERT_FALSE(elsewhere.empty());
  // The last argument makes the copy fail if the file is already there.
  ASSERT_TRUE(CopyFileW(WideFromUtf8(beside + QO_MODULE_FIXTURE).c_str(),
                        WideFromUtf8(elsewhere + QO_MODULE_FIXTURE).c_str(), TRUE));
  for (const std::string& place : {beside, elsewhere})
  {
    HMODULE module = LoadLibraryW(WideFromUtf8(place + QO_MODULE_FIXTURE).c_str());
    ASSERT_NE(nullptr, module) << place;
    // The plug-in folder is found for whatever module mModuleHandle names, so it points at the
    // loaded copy and goes back to this program before that copy is freed.
    mEditor->mModuleHandle = module;
    mEditor->GetPluginFolder(&folder);
    mEditor->mModuleHandle = GetModuleHandleA(nullptr);
    FreeLibrary(module);
    EXPECT_TRUE(SameText(place, folder.Get())) << folder.Get() << " for " << place;
  }

  struct Case
  {
    const char* name;
    std::string expected;
    void (*get)(IGraphicsWin*, CoreString*);
  };
  const Case cases[] = {
    {"desktop", Environment("USERPROFILE") + "\\Desktop",
     [](IGraphicsWin* e, CoreString* o) { e->GetDesktopFolder(o); }},
    {"settings", Environment("LOCALAPPDATA"), [](IGraphicsWin* e, CoreString* o) { e->GetSettingsFolder(o, false); }},
    {"shared settings", Environment("ProgramData"),
     [](IGraphicsWin* e, CoreString* o) { e->GetSettingsFolder(o, true); }},
    {"sandbox", Environment("LOCALAPPDATA"), [](IGraphicsWin* e, CoreString* o) { e->GetSandboxFolder(o); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // An unset variable would leave an empty expected path for the settings and sandbox cases.
    ASSERT_GT(c.expected.size(), 1u);
    c.get(mEditor, &folder);
    EXPECT_TRUE(SameText(c.expected, folder.Get())) << folder.Get() << " for " << c.expected;
  }
}

class ClipboardTest : public DialogTest
{
protected:
  void Fill(UINT format, const void* data, size_t bytes)
  {
    ASSERT_TRUE(OpenClipboard(mFrame));
    // Emptying the clipboard while it is open under mFrame drops the previous formats.
    EmptyClipboard();
    HGLOBAL block = nullptr;
    if (data)
    {
      // When SetClipboardData succeeds, the clipboard takes this movable block; the test does not
      // free it.
      block = GlobalAlloc(GMEM_MOVEABLE, bytes);
      memcpy(GlobalLock(block), data, bytes);
      GlobalUnlock(block);
    }
    // Without data the frame promises to render it when asked, and never does.
    if (format) SetClipboardData(format, block);
    CloseClipboard();
  }
};

TEST_F(ClipboardTest, TextComesAsUtf8AndAnythingElseAsNothing)
{
  const wchar_t umlaut[] = {0x00E4, L'b', 0};
  struct Case
  {
    const char* name;
    UINT format;
    const void* data;
    size_t bytes;
    bool read;
    const char* text;
  };
  // The single wide character 0x00E4 must come back as its two UTF-8 bytes followed by "b".
  const Case cases[] = {
    {"umlaut", CF_UNICODETEXT, umlaut, sizeof(umlaut), true,
     "\xC3\xA4"
     "b"},
    {"empty clipboard", 0, nullptr, 0, false, ""},
    {"never rendered", CF_UNICODETEXT, nullptr, 0, false, ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Fill(c.format, c.data, c.bytes);
    // Starting from "stale" shows that a failed read empties the output too.
    CoreString out("stale");
    EXPECT_EQ(c.read, mEditor->ReadClipboardText(&out));
    EXPECT_STREQ(c.text, out.Get());
  }
}

// Someone else holds the clipboard open: reading fails and leaves it open.
TEST_F(ClipboardTest, AClipboardItCouldNotOpenIsNotClosed)
{
  const wchar_t text[] = L"held";
  Fill(CF_UNICODETEXT, text, sizeof(text));
  // The test keeps the clipboard open under the frame, so the editor's own open fails.
  ASSERT_TRUE(OpenClipboard(mFrame));
  CoreString out;
  EXPECT_FALSE(mEditor->ReadClipboardText(&out));
  EXPECT_EQ(mFrame, GetOpenClipboardWindow());
  CloseClipboard();
  // Once the test closes the clipboard, the same read succeeds.
  EXPECT_TRUE(mEditor->ReadClipboardText(&out));
  EXPECT_STREQ("held", out.Get());
}

}  // namespace

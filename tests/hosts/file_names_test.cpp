// The hosts' files by UTF-8 name, as the system's own listing spells them:
// under wine a name passed through a narrow interface would arrive garbled.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hosts/shared/File.h"
#include "hosts/shared/OutputFile.h"
#include "hosts/shared/Wav.h"

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace qohost {
namespace {

namespace fs = std::filesystem;

int ProcessId()
{
#if defined(_WIN32)
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

// A fresh folder, by a name with characters beyond ASCII, removed with its files.
class NamedFolder : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mFolder = (fs::temp_directory_path() / PathOf("qo-名前-" + std::to_string(ProcessId()))).u8string();
    fs::remove_all(PathOf(mFolder));
    ASSERT_TRUE(fs::create_directory(PathOf(mFolder)));
  }
  void TearDown() override { fs::remove_all(PathOf(mFolder)); }

  std::vector<std::string> Listing() const
  {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PathOf(mFolder)))
      names.push_back(entry.path().filename().u8string());
    return names;
  }

  std::string mFolder;
};

// Whether text is whole UTF-8 characters.
bool IsUtf8(const std::string& text)
{
  for (size_t i = 0; i < text.size();)
  {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
    {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST_F(NamedFolder, WrittenRenamedAndReadByItsName)
{
  const std::string name = "出力 é.wav";
  const std::string path = mFolder + "/" + name;
  std::string error;
  OutputFile file;
  ASSERT_TRUE(file.Prepare(path, "WAV", error) && file.Create(error)) << error;
  WavWriter writer;
  ASSERT_TRUE(writer.Open(file, 1, 48000, false, 3, error)) << error;
  const float samples[] = {0.25f, -0.5f, 0.75f};
  ASSERT_TRUE(writer.Write(3, std::vector<const float*>{samples}, error)) << error;
  ASSERT_TRUE(writer.Close(error)) << error;
  EXPECT_EQ(Listing(), std::vector<std::string>{name});

  WavReader reader;
  ASSERT_TRUE(reader.Open(path, error)) << error;
  float back[4] = {};
  EXPECT_EQ(reader.Read(4, std::vector<float*>{back}, error), 3) << error;
  EXPECT_EQ(std::vector<float>(back, back + 3), std::vector<float>(samples, samples + 3));
  EXPECT_NE(SameFileError("OUT.wav", path, {{"IN.wav", mFolder + "/./" + name}}, {"MODULE", ""}), "");
}

TEST_F(NamedFolder, LongNameGivesWayBetweenCharacters)
{
#if defined(_WIN32)
  GTEST_SKIP() << "wine keeps a name as UTF-8 bytes: 255 UTF-16 units of these characters pass its folder's limit";
#endif
  // Names that fill the folder's limit but for the extension, in characters of
  // three bytes after 0, 1 or 2 of one: a cut by bytes lands inside one of them.
  for (const std::string lead : {"", "a", "ab"})
  {
    std::string name = lead;
    while (name.size() + 3 + 4 <= NameLimit(mFolder)) name += "日";
    name += ".wav";
    std::string error;
    OutputFile file;
    ASSERT_TRUE(file.Prepare(mFolder + "/" + name, "WAV", error) && file.Create(error)) << error;
    const std::vector<std::string> listing = Listing();
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_LE(listing[0].size(), NameLimit(mFolder));
    EXPECT_TRUE(IsUtf8(listing[0])) << "the temporary's name was cut inside a character: " << listing[0];
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_EQ(Listing(), std::vector<std::string>{name});
    fs::remove(PathOf(mFolder + "/" + name));
  }
}

#if defined(_WIN32)
// Windows' 260-character limit does not apply to a full path prefixed \\?\;
// wine does not enforce it, so the names themselves are checked here.
TEST(FileCallName, FullAndPrefixedButForDevices)
{
  wchar_t current[4096] = {};
  ASSERT_GT(GetCurrentDirectoryW(4096, current), 0u);
  std::wstring here = current;
  if (here.back() != L'\\') here += L'\\';
  const struct
  {
    std::string path;
    std::wstring name;
  } kCases[] = {
    {"C:/qo/a/../b.wav", L"\\\\?\\C:\\qo\\b.wav"},
    {"out.wav", L"\\\\?\\" + here + L"out.wav"},
    {"\\\\server\\share\\x.wav", L"\\\\?\\UNC\\server\\share\\x.wav"},
    {"//server/share/x.wav", L"\\\\?\\UNC\\server\\share\\x.wav"},
    {"\\\\?\\C:\\x.wav", L"\\\\?\\C:\\x.wav"},
    {"NUL", L"\\\\.\\NUL"},
    {"C:\\qo\\NUL", L"\\\\.\\NUL"},
    {"CON", L"\\\\.\\CON"},
    {"\\\\.\\NUL", L"\\\\.\\NUL"},
    {"\xFF.wav", L""},
  };
  for (const auto& c : kCases) EXPECT_EQ(FileCallName(c.path), c.name) << c.path;
}
#endif

}  // namespace
}  // namespace qohost

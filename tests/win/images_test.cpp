// The editor images as "PNG" resources: of this program, and of a module
// loaded as a host loads one.

#include "tests/win/WinEditorFixture.h"

#include "platform/raster/raster.h"

#include <memory>

using namespace win_test;

namespace {

// Image numbers and sizes of the effect's editor.
const std::vector<int> kImageSizes = {64, 8192, 32, 128, 40, 80, 700, 368, 80, 2080, 64, 8192};

template <class Function>
Function Export(HMODULE module, const char* name)
{
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::string ModuleFixturePath()
{
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of('\\') + 1) + QO_MODULE_FIXTURE;
}

TEST(WinImages, AnImageIsTheModulesPngResourceOfItsNumberForAPngName)
{
  TestHostPlug plug;
  IGraphicsWin editor(&plug, kEditorWidth, kEditorHeight, 0);
  editor.mModuleHandle = GetModuleHandleA(nullptr);
  struct Case
  {
    int32_t id;
    const char* name;
    bool found;
  };
  for (const Case& c : {Case{104, "resources/img/bg.png", true}, Case{104, "BG.PNG", true}, Case{104, "a.Png", true},
                        Case{104, "xpng", true}, Case{104, ".png", true}, Case{104, "png", false},
                        Case{104, "resources/img/bg.bmp", false}, Case{104, "bg.png.txt", false}, Case{104, "", false},
                        Case{999, "missing.png", false}})
  {
    std::unique_ptr<RasterIBitmap> image(editor.LoadPlatformBitmap(c.id, c.name));
    EXPECT_EQ(c.found, image != nullptr) << c.id << " " << c.name;
    if (image && c.id == 104)
    {
      EXPECT_EQ(700, image->getWidth());
    }
  }
}

// A host that never calls InitDll still gets an editor with its images: the
// module handle is recorded when the module is loaded; InitDll records it too.
TEST(WinImages, AModulesImagesLoadThroughItsHandleWithAndWithoutInitDll)
{
  HMODULE module = LoadLibraryA(ModuleFixturePath().c_str());
  ASSERT_NE(nullptr, module) << ModuleFixturePath();
  const auto handle = Export<void* (*)()>(module, "FixtureModuleHandle");
  const auto forget = Export<void (*)()>(module, "FixtureForgetModuleHandle");
  const auto load = Export<void (*)(int*)>(module, "FixtureLoadImages");
  const auto initDll = Export<bool(WINAPI*)()>(module, "InitDll");
  const auto exitDll = Export<bool(WINAPI*)()>(module, "ExitDll");
  ASSERT_TRUE(handle && forget && load && initDll && exitDll);

  EXPECT_EQ(module, handle()) << "recorded when the module was loaded";
  std::vector<int> sizes(12);
  load(sizes.data());
  EXPECT_EQ(kImageSizes, sizes);

  forget();
  EXPECT_TRUE(initDll());
  EXPECT_EQ(module, handle()) << "InitDll records it";
  sizes.assign(12, 0);
  load(sizes.data());
  EXPECT_EQ(kImageSizes, sizes);
  EXPECT_TRUE(exitDll());
  FreeLibrary(module);
}

}  // namespace

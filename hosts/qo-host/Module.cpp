#include "hosts/qo-host/Module.h"

#if defined(QO_MAC)
#include <filesystem>

#include "platform/macos/MacSystem.h"
#endif

namespace qohost {

namespace {

using GetFactoryProc = IPluginFactory*(PLUGIN_API*)();
#if defined(_WIN32)
using EntryProc = bool(PLUGIN_API*)();
using ExitProc = bool(PLUGIN_API*)();
constexpr const char* kEntryName = "InitDll";
constexpr const char* kExitName = "ExitDll";
#if defined(_WIN64)
constexpr const char* kArchFolder = "x86_64-win";
#else
constexpr const char* kArchFolder = "x86-win";
#endif
constexpr const char* kBinarySuffix = ".vst3";
#elif defined(QO_MAC)
using EntryProc = bool (*)(CFBundleRef);
using ExitProc = bool (*)();
constexpr const char* kEntryName = "bundleEntry";
constexpr const char* kExitName = "bundleExit";
constexpr const char* kArchFolder = "MacOS";
constexpr const char* kBinarySuffix = "";
#else
using EntryProc = bool (*)(void*);
using ExitProc = bool (*)();
constexpr const char* kEntryName = "ModuleEntry";
constexpr const char* kExitName = "ModuleExit";
constexpr const char* kArchFolder = kLinuxArchFolder;
constexpr const char* kBinarySuffix = kLinuxBinarySuffix;
#endif

#if defined(QO_MAC)
// The bundle a host hands to bundleEntry: the folder whose Contents/MacOS holds
// the binary, by its absolute path.
CFBundleRef OpenBundle(const std::string& binary)
{
  namespace fs = std::filesystem;
  // Three parent_path steps walk from Bundle/Contents/MacOS/binary up to Bundle, the folder
  // CFBundleCreate expects.
  const std::string text = fs::u8path(binary).parent_path().parent_path().parent_path().u8string();
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const uint8_t*>(text.data()),
                                                         static_cast<CFIndex>(text.size()), true);
  if (!url) return nullptr;
  CFBundleRef bundle = CFBundleCreate(nullptr, url);
  CFRelease(url);
  return bundle;
}
#endif

}  // namespace

std::unique_ptr<Module> Module::Load(const std::string& path, std::string& error)
{
  std::unique_ptr<Module> module(new Module);
  module->mBinary = Binary::Load(BinaryOf(path), error);
  if (!module->mBinary)
  {
    return nullptr;
  }
  auto entry = module->mBinary->FunctionNamed<EntryProc>(kEntryName);
#if defined(_WIN32)
  // A binary without an entry function counts as entered; mEntered below records whether one was
  // actually called, so the exit function runs only to match a real entry.
  const bool entered = !entry || entry();
#elif defined(QO_MAC)
  module->mBundle = OpenBundle(module->mBinary->Path());
  const bool entered = !entry || entry(module->mBundle);
#else
  const bool entered = !entry || entry(module->mBinary->Handle());
#endif
  if (!entered)
  {
    error = std::string(kEntryName) + " returned false";
    return nullptr;
  }
  module->mEntered = entry != nullptr;
  // The reference GetPluginFactory returns is adopted, so mFactory holds it and Reset in the
  // destructor gives it back.
  module->mFactory = module->FactoryAgain();
  if (!module->mFactory)
  {
    error = "no factory: GetPluginFactory is missing or returned null";
    return nullptr;
  }
  return module;
}

std::string Module::BinaryOf(const std::string& path)
{
  return BundleBinary(path, kArchFolder, kBinarySuffix);
}

// Each call asks the binary for GetPluginFactory again and adopts whatever reference it returns,
// or holds nothing when the function is missing or returns null.
IPtr<IPluginFactory> Module::FactoryAgain() const
{
  auto getFactory = mBinary->FunctionNamed<GetFactoryProc>("GetPluginFactory");
  return IPtr<IPluginFactory>::Adopt(getFactory ? getFactory() : nullptr);
}

bool Module::HasEntryFunctions() const
{
  // True only when the binary exports both the entry and the exit function for this platform.
  return mBinary->Missing({kEntryName, kExitName}).empty();
}

Module::~Module()
{
  // The factory is released first, while the module's code is still loaded and before its exit
  // function runs.
  mFactory.Reset();
  if (!mBinary)
  {
    return;
  }
  auto exit = mBinary->FunctionNamed<ExitProc>(kExitName);
  if (mEntered && exit)
  {
    exit();
  }
  // The binary is unloaded before the bundle reference is released, so the bundle outlives the
  // code that was given it.
  mBinary.reset();
#if defined(QO_MAC)
  if (mBundle) CFRelease(mBundle);
#endif
}

}  // namespace qohost

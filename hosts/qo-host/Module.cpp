#include "hosts/qo-host/Module.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#if defined(QO_MAC)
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
constexpr const char* kArchFolder = QO_LINUX_BUNDLE_ARCH;
constexpr const char* kBinarySuffix = ".so";
#endif

// A bundle folder names its binary after itself.
std::string BinaryOf(const std::string& path)
{
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p(path);
  if (!fs::is_directory(p, ec))
  {
    return path;
  }
  fs::path bundle = p;
  if (!bundle.has_filename())
  {
    bundle = bundle.parent_path();
  }
  return (bundle / "Contents" / kArchFolder / (bundle.stem().string() + kBinarySuffix)).string();
}

#if defined(QO_MAC)
// The bundle a host hands to bundleEntry: the folder given, or the one whose
// Contents/MacOS holds the binary given.
CFBundleRef OpenBundle(const std::string& path)
{
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder(path);
  if (!fs::is_directory(folder, ec)) folder = folder.parent_path().parent_path().parent_path();
  const std::string text = fs::absolute(folder, ec).string();
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const uint8_t*>(text.data()),
                                                         static_cast<CFIndex>(text.size()), true);
  if (!url) return nullptr;
  CFBundleRef bundle = CFBundleCreate(nullptr, url);
  CFRelease(url);
  return bundle;
}
#endif

}  // namespace

void* Module::Symbol(const char* name) const
{
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(mHandle), name));
#else
  return dlsym(mHandle, name);
#endif
}

std::unique_ptr<Module> Module::Load(const std::string& path, std::string& error)
{
  std::unique_ptr<Module> module(new Module);
  module->mBinaryPath = BinaryOf(path);
#if defined(_WIN32)
  module->mHandle = LoadLibraryA(module->mBinaryPath.c_str());
  if (!module->mHandle)
  {
    error = "LoadLibraryA failed with error " + std::to_string(GetLastError()) + " for " + module->mBinaryPath;
    return nullptr;
  }
  auto entry = reinterpret_cast<EntryProc>(module->Symbol(kEntryName));
  const bool entered = !entry || entry();
#else
  module->mHandle = dlopen(module->mBinaryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module->mHandle)
  {
    const char* why = dlerror();
    error = std::string("dlopen failed: ") + (why ? why : module->mBinaryPath);
    return nullptr;
  }
  auto entry = reinterpret_cast<EntryProc>(module->Symbol(kEntryName));
#if defined(QO_MAC)
  module->mBundle = OpenBundle(path);
  const bool entered = !entry || entry(module->mBundle);
#else
  const bool entered = !entry || entry(module->mHandle);
#endif
#endif
  if (!entered)
  {
    error = std::string(kEntryName) + " returned false";
    return nullptr;
  }
  module->mEntered = entry != nullptr;
  module->mFactory = module->FactoryAgain();
  if (!module->mFactory)
  {
    error = "no factory: GetPluginFactory is missing or returned null";
    return nullptr;
  }
  return module;
}

IPtr<IPluginFactory> Module::FactoryAgain() const
{
  auto getFactory = reinterpret_cast<GetFactoryProc>(Symbol("GetPluginFactory"));
  return IPtr<IPluginFactory>::Adopt(getFactory ? getFactory() : nullptr);
}

bool Module::HasEntryFunctions() const
{
  return Symbol(kEntryName) && Symbol(kExitName);
}

Module::~Module()
{
  mFactory.Reset();
  if (!mHandle)
  {
    return;
  }
  auto exit = reinterpret_cast<ExitProc>(Symbol(kExitName));
  if (mEntered && exit)
  {
    exit();
  }
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(mHandle));
#else
  dlclose(mHandle);
#endif
#if defined(QO_MAC)
  if (mBundle) CFRelease(mBundle);
#endif
}

}  // namespace qohost

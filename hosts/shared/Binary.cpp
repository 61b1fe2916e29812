#include "hosts/shared/Binary.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace qohost {

std::string BundleBinary(const std::string& path, const char* archFolder, const char* suffix)
{
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path bundle(path);
  if (!fs::is_directory(bundle, ec)) return path;
  if (!bundle.has_filename()) bundle = bundle.parent_path();
  return (bundle / "Contents" / archFolder / (bundle.stem().string() + suffix)).string();
}

std::unique_ptr<Binary> Binary::Load(const std::string& path, std::string& error)
{
  std::unique_ptr<Binary> binary(new Binary);
  binary->mPath = path;
#if defined(_WIN32)
  binary->mHandle = LoadLibraryA(path.c_str());
  if (!binary->mHandle)
  {
    error = "LoadLibraryA failed with error " + std::to_string(GetLastError()) + " for " + path;
    return nullptr;
  }
#else
  binary->mHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!binary->mHandle)
  {
    const char* why = dlerror();
    error = std::string("dlopen failed: ") + (why ? why : path);
    return nullptr;
  }
#endif
  return binary;
}

Binary::~Binary()
{
  if (!mHandle) return;
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(mHandle));
#else
  dlclose(mHandle);
#endif
}

void* Binary::Symbol(const char* name) const
{
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(mHandle), name));
#else
  return dlsym(mHandle, name);
#endif
}

std::vector<std::string> Binary::Missing(std::initializer_list<const char*> names) const
{
  std::vector<std::string> missing;
  for (const char* name : names)
  {
    if (!Symbol(name)) missing.emplace_back(name);
  }
  return missing;
}

}  // namespace qohost

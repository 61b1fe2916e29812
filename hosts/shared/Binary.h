#pragma once
// A module's binary as the test hosts load it: by its absolute path, with
// LoadLibraryW on Windows and dlopen elsewhere; and where a bundle folder keeps it.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace qohost {

#if !defined(_WIN32)
// Where a Linux bundle keeps its binary: Contents/<processor>-linux/STEM.so.
constexpr const char* kLinuxArchFolder = QO_LINUX_BUNDLE_ARCH;
constexpr const char* kLinuxBinarySuffix = ".so";
#endif

// The path from the root, without "." parts or a last separator: a bare file
// name is the file in the current folder, not one that the system's search finds.
std::string AbsolutePath(const std::string& path);

// A bundle folder names its binary after itself: FOLDER/Contents/ARCH/STEM plus
// suffix. Any other path names the binary itself. The answer is absolute.
std::string BundleBinary(const std::string& path, const char* archFolder, const char* suffix);

class Binary
{
public:
  // Null with a reason when the file cannot be loaded, or is an ELF file cut
  // short of a loadable segment (which dlopen would fault on).
  static std::unique_ptr<Binary> Load(const std::string& path, std::string& error);
  Binary(const Binary&) = delete;
  Binary& operator=(const Binary&) = delete;
  // Unloads the binary.
  ~Binary();

  // The absolute path.
  const std::string& Path() const { return mPath; }
  // The system's handle: an HMODULE on Windows, dlopen's elsewhere.
  void* Handle() const { return mHandle; }
  // An exported function; null when the binary does not export it.
  template <class Function>
  Function FunctionNamed(const char* name) const
  {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(Symbol(name)));
  }
  // The names the binary does not export.
  std::vector<std::string> Missing(std::initializer_list<const char*> names) const;

private:
  Binary() = default;
  void* Symbol(const char* name) const;

  void* mHandle = nullptr;
  std::string mPath;
};

}  // namespace qohost

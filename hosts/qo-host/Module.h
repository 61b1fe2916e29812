#pragma once
// A loaded VST 3 module: its binary, entry and exit calls, and its factory.

#include <memory>
#include <string>

#include "hosts/qo-host/HostObjects.h"
#include "hosts/shared/Binary.h"

namespace qohost {

class Module
{
public:
  // Loads a module file, or on Linux a bundle X.vst3/Contents/<processor>-linux/X.so
  // (on Windows Contents/x86_64-win or x86-win, on macOS Contents/MacOS/X),
  // calls its entry function and gets its factory. Null with a reason when any
  // step fails.
  static std::unique_ptr<Module> Load(const std::string& path, std::string& error);
  // The binary that Load loads for path.
  static std::string BinaryOf(const std::string& path);
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  // Releases the factory, calls the exit function and unloads the binary.
  ~Module();

  IPluginFactory* Factory() const { return mFactory.Get(); }
  const std::string& BinaryPath() const { return mBinary->Path(); }
  // True when the binary exports both platform entry functions
  // (ModuleEntry and ModuleExit on Linux, InitDll and ExitDll on Windows,
  // bundleEntry and bundleExit on macOS).
  bool HasEntryFunctions() const;
  // Calls GetPluginFactory again; the caller owns the reference.
  IPtr<IPluginFactory> FactoryAgain() const;

private:
  Module() = default;

  std::unique_ptr<Binary> mBinary;
  IPtr<IPluginFactory> mFactory;
  bool mEntered = false;
#if defined(QO_MAC)
  // The bundle given to the entry function, released after the exit.
  const void* mBundle = nullptr;
#endif
};

}  // namespace qohost

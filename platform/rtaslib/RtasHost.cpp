#include "platform/rtaslib/RtasHost.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace rtas {
namespace {

#if defined(_WIN32)
// A call of a host library, found by name (or ordinal) in the loaded module.
template <class Function>
Function HostCall(const char* module, const char* name)
{
  HMODULE library = GetModuleHandleA(module);
  if (!library) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

bool AsyncKeyDown(int virtualKey)
{
  return GetAsyncKeyState(virtualKey) < 0;
}
#endif

// Without the host's libraries: version 0, tokens and clients go nowhere, a
// port is its own window, and the keyboard gives the modifier-key map (Ctrl
// is the host's Command key, the Windows key its Control key, Alt its Option).
class DefaultHost : public HostServices
{
public:
  uint16_t Version() override
  {
#if defined(_WIN32)
    using GetVersion = uint16_t(__cdecl*)();
    if (GetVersion call = HostCall<GetVersion>("DAE.dll", "FicGetVersion")) return call();
#endif
    return 0;
  }

  void DispatchToken(const uint8_t* token) override
  {
#if defined(_WIN32)
    using Dispatch = void(__cdecl*)(const uint8_t*);
    if (Dispatch call = HostCall<Dispatch>("DAE.dll", "FicSDSDispatchToken")) call(token);
#else
    (void)token;
#endif
  }

  void UnregisterMidiClient(DirectMidiClient* client) override
  {
#if defined(_WIN32)
    using Unregister = void(__cdecl*)(DirectMidiClient*);
    if (Unregister call = HostCall<Unregister>("DAE.dll", "FicUnRegisterDirectMIDIClient")) call(client);
#else
    (void)client;
#endif
  }

  void* PortWindow(void* port) override
  {
#if defined(_WIN32)
    using PortToWindow = void*(__cdecl*)(void*);
    if (PortToWindow call = HostCall<PortToWindow>("DigiExt.dll", MAKEINTRESOURCEA(7))) return call(port);
#endif
    return port;
  }

  bool KeyDown(int32_t code) override
  {
#if defined(_WIN32)
    switch (code)
    {
      case kKeyCommand: return AsyncKeyDown(VK_CONTROL);
      case kKeyOption: return AsyncKeyDown(VK_MENU);
      case kKeyControl: return AsyncKeyDown(VK_LWIN) || AsyncKeyDown(VK_RWIN);
      default: return false;
    }
#else
    (void)code;
    return false;
#endif
  }
};

DefaultHost gDefaultHost;
HostServices* gHost = &gDefaultHost;

}  // namespace

HostServices& Host()
{
  return *gHost;
}

void SetHost(HostServices* services)
{
  gHost = services ? services : &gDefaultHost;
}

}  // namespace rtas

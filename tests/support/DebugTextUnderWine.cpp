// GoogleTest sends each failure and skip line to OutputDebugStringA as well.
// With no debugger attached, the system raises an exception for the text and
// unwinds it in its own handler; 32-bit wine on an emulated processor crashes
// in that unwind, which ends the test program before it reports. The test
// programs bind the import to a function that drops the text, as the system
// does when nothing listens.
#include <windows.h>

namespace {
void WINAPI DropDebugText(LPCSTR) {}
}  // namespace

extern "C" {
// The import slot GoogleTest's calls go through; an object file's definition
// wins over the import library's.
void(WINAPI* gOutputDebugStringA)(LPCSTR) __asm__("__imp__OutputDebugStringA@4") = DropDebugText;
}

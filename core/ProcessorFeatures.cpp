#include "core/ProcessorFeatures.h"

#if defined(__x86_64__)
#include <cpuid.h>

#include <cstdint>

namespace {
// AVX needs the processor's support and the system's: CPUID leaf 1 reports
// AVX and OSXSAVE, and XCR0 says whether the system saves the XMM and YMM
// registers on a context switch. Read directly, without the compiler
// runtime's processor model, which not every runtime provides.
bool DetectAvx()
{
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  constexpr unsigned kOsXsave = 1u << 27;
  constexpr unsigned kAvx = 1u << 28;
  if ((ecx & (kOsXsave | kAvx)) != (kOsXsave | kAvx)) return false;
  uint32_t low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  const uint64_t xcr0 = (uint64_t{high} << 32) | low;
  constexpr uint64_t kXmmAndYmm = 0x6;
  return (xcr0 & kXmmAndYmm) == kXmmAndYmm;
}
}  // namespace

bool ProcessorHasAvx()
{
  // CPUID is slow (and traps under a hypervisor): ask once.
  static const bool hasAvx = DetectAvx();
  return hasAvx;
}
#else
bool ProcessorHasAvx()
{
  return false;
}
#endif

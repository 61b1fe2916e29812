#include "core/ProcessorFeatures.h"

bool ProcessorHasAvx()
{
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx");
#else
  return false;
#endif
}

/*
 * Helpers the qo-host commands share. One reads factory class records, falling back from the
 * second info form to the first; one finds the value that selects a program; one moves standard
 * output aside so a module's prints stay apart from the host's.
 */
#include "hosts/qo-host/Common.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace qohost {

bool ClassRecord::IsAudioEffect() const
{
  // The comparison is bounded by the field's size, so a category without a terminator still
  // compares.
  return std::strncmp(info.category, kVstAudioEffectClass, sizeof info.category) == 0;
}

std::vector<ClassRecord> ReadClasses(IPluginFactory* factory)
{
  std::vector<ClassRecord> classes;
  IPtr<IPluginFactory2> factory2 = Query<IPluginFactory2>(factory);
  const int32 count = factory->countClasses();
  for (int32 i = 0; i < count; ++i)
  {
    ClassRecord record;
    if (factory2 && factory2->getClassInfo2(i, &record.info) == kResultOk)
    {
      record.hasInfo2 = true;
    }
    else
    {
      PClassInfo info{};
      if (factory->getClassInfo(i, &info) != kResultOk)
      {
        continue;
      }
      std::memcpy(record.info.cid, info.cid, sizeof info.cid);
      record.info.cardinality = info.cardinality;
      std::memcpy(record.info.category, info.category, sizeof info.category);
      std::memcpy(record.info.name, info.name, sizeof info.name);
    }
    classes.push_back(record);
  }
  return classes;
}

double ProgramValue(int32 index, int32 stepCount)
{
  if (stepCount <= 0)
  {
    return 0.0;
  }
  // With index 1 and stepCount 3, the quotient times 3 can round below 1. The loop raises v one
  // representable step at a time until it scales back to at least index.
  double v = static_cast<double>(index) / stepCount;
  while (v < 1.0 && v * stepCount < index)
  {
    v = std::nextafter(v, 2.0);
  }
  return std::min(1.0, v);
}

FILE* SeparateModuleOutput()
{
  // Flushed first, so output already buffered reaches the original destination.
  std::fflush(stdout);
#if defined(_WIN32)
  const int saved = _dup(1);
  FILE* out = saved >= 0 ? _fdopen(saved, "w") : nullptr;
  const int null = _open("NUL", _O_WRONLY);
  // Standard output is redirected only when both the duplicate and the null device open; otherwise
  // it stays in place.
  if (out && null >= 0)
  {
    _dup2(null, 1);
    _close(null);
  }
#else
  const int saved = dup(1);
  FILE* out = saved >= 0 ? fdopen(saved, "w") : nullptr;
  const int null = open("/dev/null", O_WRONLY);
  if (out && null >= 0)
  {
    dup2(null, 1);
    close(null);
  }
#endif
  return out ? out : stdout;
}

}  // namespace qohost

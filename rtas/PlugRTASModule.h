#pragma once

#include "rtas/PlugRTAS.h"

#include <cstdint>

// What a module's group declares about its effect. Each module's own source
// defines kRTASPlug and MakePlug (rtas/PlugProcess.h).
struct PlugRTASModule
{
  const char* name;
  const char* maker;
  int32_t makerCode;
  int32_t plugInId;  // also the id of the state chunk
  const char* channelIOString;
};

extern const PlugRTASModule kRTASPlug;

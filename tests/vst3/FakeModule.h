#pragma once

#include "vst3/PlugVST3Entry.h"

// The next MakePlug throws, as a failed construction would.
extern bool gFailNextConstruction;

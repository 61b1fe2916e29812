// The module source of the fake effect: its class record and its construction.

#include "FakeModule.h"

#include "FakeEffect.h"

#include <stdexcept>

bool gFailNextConstruction = false;

const PlugVST3Class kPlugVST3Class = {
  "Fake",     "Fake Maker", "https://fake.example/", "fake@fake.example", "Fx|Delay", 0x10203,
  0xF2AEE70D, 0x00DE4F4E,   0x466B4D6B /* 'FkMk' */, 0x466B4566 /* 'FkEf' */};

IPlugVST3* MakePlug()
{
  if (gFailNextConstruction)
  {
    gFailNextConstruction = false;
    throw std::runtime_error("construction failed");
  }
  return new FakeEffect;
}

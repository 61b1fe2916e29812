// The module source of the fake effect: its class record and its construction.

#include "FakeModule.h"

#include "FakeEffect.h"

#include <stdexcept>

bool gFailNextConstruction = false;

// The class id's words spell 'Fake' and 'Modl', its codes 'FkMk' and 'FkEf'.
const PlugVST3Class kPlugVST3Class = {
  "Fake",     "Fake Maker", "https://fake.example/", "fake@fake.example", "Fx|Delay", 0x10203, 0x46616B65, 0x4D6F646C,
  0x466B4D6B, 0x466B4566};

PlugVST3* MakePlug()
{
  if (gFailNextConstruction)
  {
    gFailNextConstruction = false;
    throw std::runtime_error("construction failed");
  }
  return new FakeEffect;
}

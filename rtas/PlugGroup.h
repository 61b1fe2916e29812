#pragma once

#include "platform/rtaslib/RtasGroup.h"

#include <cstdint>

// The effect's group: its maker, its product and one real-time effect type
// per channel configuration.
class PlugGroup : public rtas::CEffectGroup
{
public:
  PlugGroup();
  // The library's initialisation, then the custom view "PlugDigiView".
  void Initialize() override;
  ~PlugGroup() override;
  // One type per readable "in-out" pair of the channel string, while the
  // type-id table has ids.
  void DefineEffectTypes() override;
  void AddEffectTypes(const char* channelIOString);
};

PlugGroup* NewPlugGroup();
// The process of a new instance, as the library's types expect it.
rtas::CEffectProcess* NewPlugProcessRTAS();
// The library's stem format of a channel count; -1 for counts without one.
int32_t RTASStemFormat(int32_t channels);

// Identity of the group and its types.
constexpr int32_t kRTASEffectTypeIds[] = {('E' << 24) | ('F' << 16) | ('N' << 8) | '1',
                                          ('E' << 24) | ('F' << 16) | ('N' << 8) | '2'};
constexpr int32_t kRTASProductId = 1;
constexpr int32_t kRTASGroupAttribute = 14;
constexpr int32_t kRTASCategory = 16;
constexpr int32_t kRTASTypeOption = 6;
constexpr int32_t kRTASTypeAttributes[] = {8, 48, 55};

/*
 * Buses describe themselves into BusInfo. BusList holds reference-counted buses and releases one
 * when it is removed or cannot be stored. Its getInfo writes the list's media type and direction
 * first, then the bus's own fields.
 */
#include "platform/vst3sdk/Bus.h"

#include <algorithm>

#include "platform/vst3sdk/VstStrings.h"

namespace Vst {

Bus::Bus(const TChar* name, BusType busType, int32 flags)
    : mBusType(busType), mFlags(flags), mActive((flags & BusInfo::kDefaultActive) != 0)
{
  setName(name);
}

void Bus::setName(const TChar* name)
{
  Str16Copy(mName, name);
}

bool Bus::isTypeOf(const char8* name, bool askBaseClass) const
{
  // The chain is climbed only when askBaseClass is set, so AudioBus answers for "Vst::Bus" through
  // Bus.
  return SameClassName(name, "Vst::Bus") || (askBaseClass && FObject::isTypeOf(name, true));
}

void Bus::getInfo(BusInfo& info) const
{
  info.channelCount = channelCount();
  Str16Copy(info.name, mName);
  info.busType = mBusType;
  info.flags = static_cast<uint32>(mFlags);
}

AudioBus::AudioBus(const TChar* name, BusType busType, int32 flags, SpeakerArrangement arr)
    : Bus(name, busType, flags), mArrangement(arr)
{}

bool AudioBus::isTypeOf(const char8* name, bool askBaseClass) const
{
  return SameClassName(name, "Vst::AudioBus") || (askBaseClass && Bus::isTypeOf(name, true));
}

EventBus::EventBus(const TChar* name, BusType busType, int32 flags, int32 channels)
    : Bus(name, busType, flags), mChannels(channels)
{}

bool EventBus::isTypeOf(const char8* name, bool askBaseClass) const
{
  return SameClassName(name, "Vst::EventBus") || (askBaseClass && Bus::isTypeOf(name, true));
}

Bus* BusList::at(int32 index) const
{
  return index >= 0 && index < count() ? mBuses[static_cast<size_t>(index)] : nullptr;
}

Bus* BusList::append(Bus* bus)
{
  if (!bus)
  {
    return nullptr;
  }
  try
  {
    mBuses.push_back(bus);
  }
  catch (...)
  {
    // The list takes over the caller's reference; when storing fails, that reference is released
    // and null says the bus is gone.
    bus->release();
    return nullptr;
  }
  return bus;
}

bool BusList::remove(Bus* bus)
{
  auto found = std::find(mBuses.begin(), mBuses.end(), bus);
  // A null bus, or one not in the list, changes nothing.
  if (!bus || found == mBuses.end())
  {
    return false;
  }
  mBuses.erase(found);
  bus->release();
  return true;
}

void BusList::removeAll()
{
  std::vector<Bus*> buses;
  // The list is swapped out first, so it is already empty while the releases run.
  buses.swap(mBuses);
  for (Bus* bus : buses)
  {
    bus->release();
  }
}

bool BusList::getInfo(int32 index, BusInfo& info) const
{
  const Bus* bus = at(index);
  if (!bus)
  {
    return false;
  }
  info.mediaType = mType;
  info.direction = mDirection;
  bus->getInfo(info);
  return true;
}

}  // namespace Vst

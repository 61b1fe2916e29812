#pragma once
// Buses of a component and the lists that publish them; list order is bus index order.

#include <vector>

#include "platform/vst3sdk/FObject.h"
#include "platform/vst3sdk/VstRecords.h"

namespace Vst {

class Bus : public FObject
{
public:
  Bus(const TChar* name, BusType busType, int32 flags);

  const char8* isA() const override { return "Vst::Bus"; }
  bool isTypeOf(const char8* name, bool askBaseClass = true) const override;

  const TChar* getName() const { return mName; }
  void setName(const TChar* name);
  BusType getBusType() const { return mBusType; }
  int32 getFlags() const { return mFlags; }
  bool isActive() const { return mActive; }
  void setActive(bool state) { mActive = state; }

  // Fills the record's name, type, flags and channel count (direction and media
  // type belong to the list).
  virtual void getInfo(BusInfo& info) const;

protected:
  virtual int32 channelCount() const = 0;

private:
  String128 mName;
  BusType mBusType;
  int32 mFlags;
  bool mActive = false;
};

class AudioBus : public Bus
{
public:
  AudioBus(const TChar* name, BusType busType, int32 flags, SpeakerArrangement arr);

  const char8* isA() const override { return "Vst::AudioBus"; }
  bool isTypeOf(const char8* name, bool askBaseClass = true) const override;

  SpeakerArrangement getArrangement() const { return mArrangement; }
  void setArrangement(SpeakerArrangement arr) { mArrangement = arr; }

protected:
  int32 channelCount() const override { return ChannelCount(mArrangement); }

private:
  SpeakerArrangement mArrangement;
};

class EventBus : public Bus
{
public:
  EventBus(const TChar* name, BusType busType, int32 flags, int32 channels);

  const char8* isA() const override { return "Vst::EventBus"; }
  bool isTypeOf(const char8* name, bool askBaseClass = true) const override;

protected:
  int32 channelCount() const override { return mChannels; }

private:
  int32 mChannels;
};

// Owns one reference on each of its buses.
class BusList
{
public:
  BusList(MediaType type, BusDirection direction) : mType(type), mDirection(direction) {}
  BusList(const BusList&) = delete;
  BusList& operator=(const BusList&) = delete;
  ~BusList() { removeAll(); }

  MediaType getType() const { return mType; }
  BusDirection getDirection() const { return mDirection; }
  int32 count() const { return static_cast<int32>(mBuses.size()); }
  // The bus at index, or null.
  Bus* at(int32 index) const;
  // Takes over the caller's reference; null when the bus could not be stored.
  Bus* append(Bus* bus);
  // Takes the bus out of the list and drops the list's reference; false when absent.
  bool remove(Bus* bus);
  void removeAll();
  // Full record for the bus at index; false when there is none.
  bool getInfo(int32 index, BusInfo& info) const;

private:
  MediaType mType;
  BusDirection mDirection;
  std::vector<Bus*> mBuses;
};

}  // namespace Vst

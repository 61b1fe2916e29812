#pragma once

#include <atomic>

// A scalar that one thread writes while another reads it, with relaxed
// ordering: reads see a whole value, never a torn one. Reads and writes look
// like those of a plain field.
template <class T>
class RelaxedAtomic
{
  static_assert(std::atomic<T>::is_always_lock_free, "the audio thread must never wait on this value");

public:
  RelaxedAtomic(T value = T()) : mValue(value) {}
  RelaxedAtomic(const RelaxedAtomic&) = delete;

  operator T() const { return mValue.load(std::memory_order_relaxed); }
  RelaxedAtomic& operator=(T value)
  {
    mValue.store(value, std::memory_order_relaxed);
    return *this;
  }
  RelaxedAtomic& operator=(const RelaxedAtomic& other) { return *this = static_cast<T>(other); }

private:
  std::atomic<T> mValue;
};

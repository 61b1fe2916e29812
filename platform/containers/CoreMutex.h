#pragma once

#include <atomic>
#include <mutex>

// Recursive lock: a thread that holds it may take it again.
class CoreMutex
{
public:
  void Enter()
  {
    if (mMutex.try_lock()) return;
    mWaiting.fetch_add(1, std::memory_order_relaxed);
    mMutex.lock();
    mWaiting.fetch_sub(1, std::memory_order_relaxed);
  }
  void Leave() { mMutex.unlock(); }
  bool TryEnter() { return mMutex.try_lock(); }
  // Threads blocked in Enter at this moment.
  int WaitingThreads() const { return mWaiting.load(std::memory_order_relaxed); }

private:
  std::recursive_mutex mMutex;
  std::atomic<int> mWaiting{0};
};

// Holds a CoreMutex for its own lifetime; a null mutex is not taken.
class CoreMutexLock
{
public:
  explicit CoreMutexLock(CoreMutex* mutex) : mMutex(mutex)
  {
    if (mMutex) mMutex->Enter();
  }
  ~CoreMutexLock()
  {
    if (mMutex) mMutex->Leave();
  }
  CoreMutexLock(const CoreMutexLock&) = delete;
  CoreMutexLock& operator=(const CoreMutexLock&) = delete;

private:
  CoreMutex* mMutex;
};

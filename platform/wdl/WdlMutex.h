#pragma once

#include <atomic>
#include <mutex>

// Recursive lock: a thread that holds it may take it again.
class WDL_Mutex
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

// Holds a WDL_Mutex for its own lifetime; a null mutex is not taken.
class WDL_MutexLock
{
public:
  explicit WDL_MutexLock(WDL_Mutex* mutex) : mMutex(mutex)
  {
    if (mMutex) mMutex->Enter();
  }
  ~WDL_MutexLock()
  {
    if (mMutex) mMutex->Leave();
  }
  WDL_MutexLock(const WDL_MutexLock&) = delete;
  WDL_MutexLock& operator=(const WDL_MutexLock&) = delete;

private:
  WDL_Mutex* mMutex;
};

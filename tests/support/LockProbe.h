#pragma once

#include "platform/containers/CoreMutex.h"

#include <atomic>
#include <functional>
#include <thread>

// Runs call on a second thread while this thread holds lock, and tells which
// came first: the call finishing, or the call waiting for the lock. Whichever
// happens decides, so the answer needs no timing.
enum class WhileLocked
{
  Finished,
  Waited,
};

inline WhileLocked RunWhileHolding(CoreMutex* lock, const std::function<void()>& call)
{
  lock->Enter();
  std::atomic<bool> finished{false};
  std::thread second([&] {
    call();
    finished = true;
  });
  while (!finished && lock->WaitingThreads() == 0) std::this_thread::yield();
  const WhileLocked first = finished ? WhileLocked::Finished : WhileLocked::Waited;
  lock->Leave();
  second.join();
  return first;
}

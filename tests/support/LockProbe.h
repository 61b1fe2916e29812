#pragma once

#include "platform/containers/CoreMutex.h"

#include <atomic>
#include <functional>
#include <thread>

// Runs call on a second thread while this thread holds lock, and tells which
// came first: the call finishing, or the call waiting for the lock. Whichever
// happens decides, so the answer needs no timing. whileWaiting runs at that
// point, still under the lock, to look at what the call has left so far.
enum class WhileLocked
{
  Finished,
  Waited,
};

inline WhileLocked RunWhileHolding(CoreMutex* lock, const std::function<void()>& call,
                                   const std::function<void()>& whileWaiting = {})
{
  lock->Enter();
  std::atomic<bool> finished{false};
  std::thread second([&] {
    call();
    finished = true;
  });
  while (!finished && lock->WaitingThreads() == 0) std::this_thread::yield();
  const WhileLocked first = finished ? WhileLocked::Finished : WhileLocked::Waited;
  if (whileWaiting) whileWaiting();
  lock->Leave();
  second.join();
  return first;
}

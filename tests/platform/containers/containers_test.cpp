// The container behaviour the plug-in core relies on.
#include "platform/containers/CoreHeapBuf.h"
#include "platform/containers/CorePtrList.h"
#include "platform/containers/CoreString.h"
#include "tests/support/LockProbe.h"

#include <gtest/gtest.h>

namespace {

TEST(CoreTypedBuf, ResizeKeepsThePrefixAndReusesStorage)
{
  // A fresh buffer has no storage at all.
  CoreTypedBuf<int> buf;
  EXPECT_EQ(buf.Get(), nullptr);
  ASSERT_NE(buf.Resize(3), nullptr);
  for (int i = 0; i < 3; ++i) buf.Get()[i] = i + 1;
  int* storage = buf.Get();

  // Shrinking and growing back within the same allocation keeps both the pointer and the old
  // values.
  buf.Resize(1);
  buf.Resize(3);
  EXPECT_EQ(buf.Get(), storage);
  EXPECT_EQ(buf.Get()[0], 1);

  buf.Resize(5000);  // beyond the first 4096 bytes
  EXPECT_EQ(buf.GetSize(), 5000);
  EXPECT_EQ(buf.Get()[0], 1);
  EXPECT_EQ(buf.Get()[2], 3);

  // Size 0 frees the storage, and a negative size is clamped to 0.
  buf.Resize(0);
  EXPECT_EQ(buf.Get(), nullptr);
  EXPECT_EQ(buf.GetSize(), 0);
  buf.Resize(-3);
  EXPECT_EQ(buf.GetSize(), 0);

  EXPECT_EQ(*buf.Add(42), 42);
  EXPECT_EQ(buf.GetSize(), 1);
  EXPECT_EQ(buf.Resize(0x7fffffff), nullptr);  // too large: unchanged
  EXPECT_EQ(buf.GetSize(), 1);
}

// Counts destructor runs so the test can see which removals also delete.
struct Counted
{
  explicit Counted(int* deletions) : mDeletions(deletions) {}
  ~Counted() { ++*mDeletions; }
  int* mDeletions;
};

TEST(CorePtrList, InsertDeleteFindAndOwnership)
{
  int deletions = 0;
  CorePtrList<Counted> list;
  Counted* a = list.Add(new Counted(&deletions));
  Counted* c = list.Add(new Counted(&deletions));
  Counted* b = list.Insert(1, new Counted(&deletions));
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list.Get(0), a);
  EXPECT_EQ(list.Get(1), b);
  EXPECT_EQ(list.Get(2), c);
  EXPECT_EQ(list.Get(3), nullptr);
  EXPECT_EQ(list.Get(-1), nullptr);
  EXPECT_EQ(list.Find(c), 2);
  EXPECT_EQ(list.Find(nullptr), -1);

  // An index past the end is ignored. Passing false removes the pointer without deleting it, so
  // `a` goes back to the caller.
  list.Delete(7, true);
  list.Delete(0, false);
  EXPECT_EQ(deletions, 0);
  EXPECT_EQ(list.Get(0), b);
  // Deleted here because the list no longer owns it.
  delete a;
  list.Delete(0, true);
  EXPECT_EQ(deletions, 2);
  // Empty(true) deletes the one remaining item and releases the pointer array.
  list.Empty(true);
  EXPECT_EQ(deletions, 3);
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(list.GetList(), nullptr);
}

TEST(CoreString, SetAppendCutAndDelete)
{
  CoreString text;
  EXPECT_STREQ(text.Get(), "");
  text.Set("[Apr  4 2016");
  // SetLen only shortens; the later SetLen(40) leaves the 12 characters alone.
  text.SetLen(7);
  EXPECT_STREQ(text.Get(), "[Apr  4");
  text.DeleteSub(4, 1);
  EXPECT_STREQ(text.Get(), "[Apr 4");
  // The count limits the append to the first 6 characters, " 10:23".
  text.Append(" 10:23:45", 6);
  EXPECT_STREQ(text.Get(), "[Apr 4 10:23");
  EXPECT_EQ(text.GetLength(), 12);
  text.SetLen(40);
  EXPECT_EQ(text.GetLength(), 12);
  // A count past the end is clipped at the end. A negative position and a null append change
  // nothing, and Set(nullptr) empties the string.
  text.DeleteSub(10, 99);
  EXPECT_STREQ(text.Get(), "[Apr 4 10:");
  text.DeleteSub(-1, 2);
  text.Append(nullptr);
  EXPECT_STREQ(text.Get(), "[Apr 4 10:");
  text.Set(nullptr);
  EXPECT_STREQ(text.Get(), "");
  EXPECT_EQ(text.GetLength(), 0);
}

TEST(CoreMutex, CountsTheThreadsThatWaitForIt)
{
  CoreMutex lock;
  EXPECT_EQ(lock.WaitingThreads(), 0);
  // Taken again by its holder without waiting; a second thread waits until it is free.
  lock.Enter();
  lock.Enter();
  EXPECT_EQ(lock.WaitingThreads(), 0);
  lock.Leave();
  lock.Leave();
  // The probe's lambda takes the lock on another thread while this one holds it, so it reports
  // Waited. The empty lambda reports Finished, and the count is back to 0 afterwards.
  EXPECT_EQ(RunWhileHolding(&lock, [&] { CoreMutexLock taken(&lock); }), WhileLocked::Waited);
  EXPECT_EQ(RunWhileHolding(&lock, [] {}), WhileLocked::Finished);
  EXPECT_EQ(lock.WaitingThreads(), 0);
  EXPECT_TRUE(lock.TryEnter());
  lock.Leave();
}

}  // namespace

#include "tests/graphics/graphics_test_util.h"

#include <atomic>
#include <thread>

using namespace graphics_test;

namespace {

// The audio thread pushes values, gray states and dirty marks while the
// user-interface thread collects, draws and edits; once both stop, every
// control shows its last value. Run it in the thread-sanitizer build too.
TEST(RedrawStress, TheLastValuesAreDrawnOnceBothThreadsStop)
{
  ProbeEditor editor(nullptr, 64, 16, 0, "");
  editor.CreateDrawBitmaps();
  editor.AddControl(new TestControl(IRECT(0, 0, 64, 16)));
  TestControl* bound = new TestControl(IRECT(0, 0, 16, 16), 0);
  TestControl* meter = new TestControl(IRECT(16, 0, 32, 16));
  TestControl* edited = new TestControl(IRECT(32, 0, 48, 16));
  TestControl* grayed = new TestControl(IRECT(48, 0, 64, 16), 1);
  editor.AddControl(bound);
  const int32_t meterIdx = editor.AddControl(meter);
  editor.AddControl(edited);
  editor.AddControl(grayed);

  constexpr int kBlocks = 20000;
  std::atomic<bool> audioDone(false);
  std::thread audio([&] {
    for (int i = 0; i < kBlocks; ++i)
    {
      const bool last = i == kBlocks - 1;
      editor.PushParamToControls(0, last ? 0.75 : (i % 97) / 96.0, true);
      editor.PushParamToControls(1, last ? 0.6 : (i % 31) / 30.0, true);
      editor.PushValueToControl(meterIdx, last ? 0.25 : (i % 13) / 12.0);
      editor.GrayParamControls(1, !last && i % 2 == 0);
      editor.MarkAllControlsDirty();
    }
    audioDone = true;
  });

  // Meanwhile the user drags one control: marking it dirty from the audio
  // thread must never put back a value it read before the drag.
  int lostEdits = 0;
  double lastEdit = 0.0;
  for (int frame = 0; !audioDone; ++frame)
  {
    lastEdit = (frame % 100) / 100.0;
    edited->TakeValueFromUser(lastEdit);
    editor.RunFrame();
    lostEdits += edited->Value() != lastEdit;
  }
  audio.join();
  EXPECT_EQ(0, lostEdits);

  for (int i = 0; i < 4 && editor.RunFrame(); ++i)
  {}
  EXPECT_FALSE(editor.RunFrame()) << "everything drawn settles";
  const std::pair<TestControl*, double> last[] = {{bound, 0.75}, {meter, 0.25}, {edited, lastEdit}, {grayed, 0.6}};
  for (const auto& c : last)
  {
    const IRECT* a = c.first->Area();
    EXPECT_EQ(Opaque(ShadeOf(c.second), 0, 0), RasterGetPixel(editor.Screen(), a->mLeft + 8, 8)) << c.second;
  }
  EXPECT_FALSE(grayed->IsGrayed());
}

}  // namespace

namespace {

// Pushes that land while frames are marking controls clean: once a push has
// returned, the frames that follow show it, even with nothing else dirty.
TEST(RedrawStress, PushesRacingFramesAreNeverLost)
{
  constexpr int kTargets = 32;
  ProbeEditor editor(nullptr, kTargets * 4, 4, 0, "");
  editor.CreateDrawBitmaps();
  TestControl* background = new TestControl(IRECT(0, 0, kTargets * 4, 4));
  editor.AddControl(background);
  for (int i = 0; i < kTargets; ++i)
  {
    editor.AddControl(new TestControl(IRECT(4 * i, 0, 4 * i + 4, 4)));
    editor.PushValueToControl(i + 1, 0.0);
  }

  constexpr int kRounds = 3000;
  std::atomic<int> pushed(0), seen(0);
  std::thread audio([&] {
    for (int round = 1; round <= kRounds; ++round)
    {
      for (int i = 1; i <= kTargets; ++i) editor.PushValueToControl(i, (round % 2) ? 1.0 : 0.0);
      pushed.store(round, std::memory_order_release);
      while (seen.load(std::memory_order_acquire) != round) std::this_thread::yield();
    }
  });

  int stale = 0;
  for (int round = 1; round <= kRounds;)
  {
    // Keep frames running over the targets, so pushes meet them.
    background->MarkDirty(false);
    editor.RunFrame();
    if (pushed.load(std::memory_order_acquire) != round) continue;
    while (editor.RunFrame())
    {}
    const RasterPixel want = Opaque(ShadeOf((round % 2) ? 1.0 : 0.0), 0, 0);
    for (int i = 0; i < kTargets; ++i) stale += RasterGetPixel(editor.Screen(), 4 * i + 1, 1) != want;
    seen.store(round, std::memory_order_release);
    ++round;
  }
  audio.join();
  EXPECT_EQ(0, stale);
}

}  // namespace

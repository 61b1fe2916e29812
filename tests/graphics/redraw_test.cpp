#include "tests/graphics/graphics_test_util.h"

using namespace graphics_test;

namespace {

// A background over the whole editor and three controls on it.
class RedrawTest : public EditorFixture
{
protected:
  void SetUp() override
  {
    MakeEditor(100, 60);
    mBackground = Add(IRECT(0, 0, 100, 60));
    mLeft = Add(IRECT(10, 10, 30, 30));
    mRight = Add(IRECT(60, 10, 80, 30));
    mLow = Add(IRECT(10, 40, 30, 50));
  }

  TestControl* Add(const IRECT& area)
  {
    TestControl* c = new TestControl(area);
    mEditor->AddControl(c);
    return c;
  }

  std::vector<int> Renders() { return {mBackground->mRenders, mLeft->mRenders, mRight->mRenders, mLow->mRenders}; }

  TestControl* mBackground = nullptr;
  TestControl* mLeft = nullptr;
  TestControl* mRight = nullptr;
  TestControl* mLow = nullptr;
};

TEST_F(RedrawTest, CollectsTheUnionOfDirtyControls)
{
  IRECT r;
  EXPECT_TRUE(mEditor->CollectDirtyRect(&r)) << "new controls are dirty";
  EXPECT_EQ(IRECT(0, 0, 100, 60), r);
  EXPECT_TRUE(mEditor->RunFrame());
  EXPECT_FALSE(mEditor->RunFrame()) << "all drawn and clean";

  r = IRECT(1, 2, 3, 4);
  EXPECT_FALSE(mEditor->CollectDirtyRect(&r));
  EXPECT_EQ(IRECT(1, 2, 3, 4), r) << "unchanged when nothing is dirty";

  mLeft->MarkDirty(false);
  mRight->MarkDirty(false);
  r = IRECT();
  EXPECT_TRUE(mEditor->CollectDirtyRect(&r));
  EXPECT_EQ(IRECT(10, 10, 80, 30), r);

  TestControl* nowhere = Add(IRECT());
  mLeft->MarkClean();
  mRight->MarkClean();
  r = IRECT(5, 5, 6, 6);
  EXPECT_TRUE(mEditor->CollectDirtyRect(&r)) << "a dirty control without area still counts";
  EXPECT_EQ(IRECT(5, 5, 6, 6), r);
  nowhere->MarkClean();
}

TEST_F(RedrawTest, AChangedControlRepaintsOnlyItsArea)
{
  mEditor->RunFrame();
  mEditor->ForgetScreenCopies();
  const std::vector<int> before = Renders();
  Fill(mEditor->Screen(), 0);

  mEditor->PushValueToControl(2, 1.0);  // mRight, first push: value only
  mEditor->PushValueToControl(2, 0.4);
  ASSERT_TRUE(mEditor->RunFrame());
  EXPECT_EQ((std::vector<IRECT>{IRECT(60, 10, 80, 30)}), mEditor->ScreenCopies());
  // The background and the right control meet the area; the others do not.
  EXPECT_EQ((std::vector<int>{before[0] + 1, before[1], before[2] + 1, before[3]}), Renders());
  EXPECT_EQ(IRECT(60, 10, 80, 30), ChangedBounds(mEditor->Screen(), 0));
  EXPECT_EQ(Opaque(ShadeOf(0.4), 0, 0), RasterGetPixel(mEditor->Screen(), 70, 20));

  // Drawn once more for the redraw-pending mark, then left alone.
  EXPECT_TRUE(mEditor->RunFrame());
  EXPECT_FALSE(mEditor->RunFrame());
  EXPECT_EQ(2u, mEditor->ScreenCopies().size());
}

TEST_F(RedrawTest, APushDuringAFrameIsDrawnOnTheNextOne)
{
  mEditor->RunFrame();
  mEditor->RunFrame();
  mRight->TakeValueFromPlug(0.1);
  mRight->MarkDirty(false);
  mRight->MarkClean();
  mRight->MarkClean();

  // The audio thread pushes while the frame is being drawn, right after the
  // control has been drawn and before it is marked clean.
  bool pushed = false;
  mRight->mOnRender = [&] {
    if (pushed) return;
    pushed = true;
    mEditor->PushValueToControl(2, 0.9);
  };
  mLow->MarkDirty(false);
  IRECT all(0, 0, 100, 60);
  mEditor->RenderRegion(&all);
  EXPECT_EQ(Opaque(ShadeOf(0.1), 0, 0), RasterGetPixel(mEditor->Screen(), 70, 20));
  ASSERT_TRUE(mRight->NeedsRedraw()) << "the push survives the frame's marking clean";

  ASSERT_TRUE(mEditor->RunFrame());
  EXPECT_EQ(Opaque(ShadeOf(0.9), 0, 0), RasterGetPixel(mEditor->Screen(), 70, 20));
}

TEST_F(RedrawTest, FullRegionDrawsWhatMeetsTheRectangleAndMarksOnlyThatClean)
{
  mEditor->RunFrame();
  mEditor->RunFrame();
  for (TestControl* c : {mBackground, mLeft, mRight, mLow}) c->MarkDirty(false);
  mLow->SetHidden(true);
  mLow->MarkClean();
  mLow->MarkDirty(false);
  const std::vector<int> before = Renders();

  // A rectangle whose right edge touches mRight's left edge and whose bottom
  // touches nothing else: mRight counts as met, mLow is hidden.
  IRECT paint(0, 0, 60, 30);
  EXPECT_TRUE(mEditor->RenderRegion(&paint));
  EXPECT_EQ((std::vector<int>{before[0] + 1, before[1] + 1, before[2] + 1, before[3]}), Renders());
  EXPECT_FALSE(mLow->NeedsRedraw()) << "hidden: not drawn, marked clean";

  // A rectangle that ends where mRight begins on the other side is not met;
  // mRight keeps its mark for the next tick instead of losing it.
  mRight->MarkDirty(false);
  mLeft->MarkDirty(false);
  IRECT leftOnly(0, 0, 40, 35);
  IRECT rightPart(80, 0, 100, 60);
  mEditor->RenderRegion(&rightPart);  // mRight's right edge == rectangle's left edge
  EXPECT_EQ(before[2] + 1, mRight->mRenders);
  EXPECT_TRUE(mRight->NeedsRedraw());
  mEditor->RenderRegion(&leftOnly);
  EXPECT_FALSE(mLeft->NeedsRedraw());
  EXPECT_TRUE(mRight->NeedsRedraw()) << "not drawn, so still dirty";
  IRECT r;
  ASSERT_TRUE(mEditor->CollectDirtyRect(&r));
  EXPECT_EQ(IRECT(60, 10, 80, 30), r);
}

TEST_F(RedrawTest, AControlWithoutAreaIsMarkedCleanByTheNextFrame)
{
  mEditor->RunFrame();
  mEditor->RunFrame();
  TestControl* nowhere = Add(IRECT());
  nowhere->TakeValueFromPlug(0.5);
  nowhere->TakeValueFromPlug(0.7);  // dirty, with a redraw pending
  ASSERT_TRUE(nowhere->NeedsRedraw());
  mEditor->ForgetScreenCopies();
  const std::vector<int> before = Renders();
  // It would keep the timer painting for the editor's whole life.
  EXPECT_TRUE(mEditor->RunFrame());
  EXPECT_TRUE(mEditor->RunFrame());
  EXPECT_FALSE(mEditor->RunFrame());
  EXPECT_EQ(0, nowhere->mRenders);
  EXPECT_EQ(before, Renders());
  for (const IRECT& copied : mEditor->ScreenCopies()) EXPECT_TRUE(copied.IsEmpty()) << Show(copied);
}

TEST_F(RedrawTest, AnEmptyListCopiesNothing)
{
  ProbeEditor empty(nullptr, 10, 10, 0, "");
  empty.CreateDrawBitmaps();
  IRECT r(0, 0, 10, 10);
  EXPECT_TRUE(empty.RenderRegion(&r));
  EXPECT_TRUE(empty.ScreenCopies().empty());
}

TEST_F(RedrawTest, PerControlModeRedrawsEachDirtyControlWithWhatLiesBeneath)
{
  mEditor->SetFullRegionRedraw(false);
  mLow->SetHidden(true);
  mEditor->RunFrame();  // background dirty: every shown control, in the background's area
  EXPECT_EQ((std::vector<int>{1, 1, 1, 0}), Renders());
  EXPECT_EQ(IRECT(0, 0, 100, 60), *mEditor->Region());
  EXPECT_TRUE(mLow->NeedsRedraw()) << "hidden: neither drawn nor marked clean";

  mLow->MarkClean();
  mLow->MarkClean();
  mLeft->MarkDirty(false);
  mEditor->RunFrame();  // mLeft with the background beneath it, not mRight
  EXPECT_EQ((std::vector<int>{2, 2, 1, 0}), Renders());
  EXPECT_EQ(IRECT(10, 10, 30, 30), *mEditor->Region());
  EXPECT_FALSE(mLeft->NeedsRedraw());
}

TEST_F(RedrawTest, GrayedControlsDrawFaintly)
{
  mEditor->RunFrame();  // the background's value 0 paints it black
  mRight->TakeValueFromPlug(1.0);
  mEditor->GrayParamControls(-1, true);  // every unbound control
  mEditor->RunFrame();
  // Full red at a quarter over black.
  EXPECT_TRUE(Near(RasterGetPixel(mEditor->Screen(), 70, 20), Opaque(64, 0, 0), 2));
  EXPECT_EQ(Opaque(0, 0, 0), RasterGetPixel(mEditor->Screen(), 50, 5));
}

TEST_F(RedrawTest, UngrayingDuringAFrameIsDrawnOnTheNextOne)
{
  mRight->TakeValueFromPlug(1.0);
  mRight->SetGrayed(true);
  while (mEditor->RunFrame())
  {}

  // The audio thread ungrays the control after it was drawn faint, before the
  // frame marks it clean.
  bool ungrayed = false;
  mRight->mOnRender = [&] {
    if (ungrayed) return;
    ungrayed = true;
    mRight->SetGrayed(false);
  };
  mRight->MarkDirty(false);
  ASSERT_TRUE(mEditor->RunFrame());
  EXPECT_TRUE(Near(RasterGetPixel(mEditor->Screen(), 70, 20), Opaque(64, 0, 0), 2));
  ASSERT_TRUE(mEditor->RunFrame()) << "the change survives the frame's marking clean";
  EXPECT_EQ(Opaque(255, 0, 0), RasterGetPixel(mEditor->Screen(), 70, 20));
}

TEST_F(RedrawTest, OutlineOverlayFramesEachControlButTheBackground)
{
  mEditor->mOutlineControls = true;
  mEditor->mPointerX = 12;
  mEditor->mPointerY = 34;
  mEditor->RunFrame();
  const RasterPixel green = Opaque(0, 255, 0);
  EXPECT_EQ(green, RasterGetPixel(mEditor->Screen(), 10, 10));
  EXPECT_EQ(green, RasterGetPixel(mEditor->Screen(), 30, 20));
  EXPECT_EQ(green, RasterGetPixel(mEditor->Screen(), 20, 30));
  EXPECT_NE(green, RasterGetPixel(mEditor->Screen(), 0, 0));
}

}  // namespace

// The effect's editor as its constructor builds it, against the layout table
// of its design.
#include "effect/PresetFunctionsMenu.h"
#include "graphics/IControls.h"
#include "headless/IGraphicsHeadless.h"
#include "tests/effect/EffectTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The control class each layout row expects; TypeOf maps each kind to one exact type.
enum Kind
{
  Background,
  Bitmap,
  Switch,
  Knob,
  Caption,
  Presets,
  Text,
};

// Text style groups; in ExpectStyle they differ only in their color.
enum Style
{
  NoStyle,
  KnobText,
  CaptionText,
};

// One expected control: class, rectangle, bound parameter (-1 for none), text style, image
// resource and blend mode.
struct Row
{
  Kind kind;
  IRECT area;
  int32_t param;
  Style style;
  int32_t image;  // resource number; 0 for the text controls
  int32_t blend;
};

// List index order; knob areas are the 64 x 64 frame from their position.
const Row kLayout[21] = {
  {Background, {0, 0, 700, 368}, -1, NoStyle, 104, BlendOverwrite},
  {Bitmap, {13, 125, 93, 205}, -1, NoStyle, 105, BlendDefault},
  {Switch, {33, 28, 73, 68}, Vintage, NoStyle, 103, BlendDefault},
  {Knob, {21, 133, 85, 197}, InputLevel, KnobText, 101, BlendDefault},
  {Knob, {112, 33, 176, 97}, LeftDelayTime, KnobText, 101, BlendDefault},
  {Knob, {112, 215, 176, 279}, RightDelayTime, KnobText, 101, BlendDefault},
  {Knob, {257, 33, 321, 97}, LeftFeedback, KnobText, 101, BlendDefault},
  {Knob, {257, 215, 321, 279}, RightFeedback, KnobText, 101, BlendDefault},
  {Knob, {521, 33, 585, 97}, LfoModAmount, KnobText, 101, BlendDefault},
  {Knob, {609, 33, 673, 97}, LfoFrequency, KnobText, 101, BlendDefault},
  {Knob, {521, 133, 585, 197}, DryWet, KnobText, 101, BlendDefault},
  {Knob, {328, 33, 392, 97}, LeftFeedbackPan, KnobText, 106, BlendDefault},
  {Knob, {328, 215, 392, 279}, RightFeedbackPan, KnobText, 106, BlendDefault},
  {Knob, {424, 33, 488, 97}, LeftDelayPan, KnobText, 106, BlendDefault},
  {Knob, {424, 215, 488, 279}, RightDelayPan, KnobText, 106, BlendDefault},
  {Switch, {127, 134, 159, 198}, LinkDelayTime, NoStyle, 102, BlendDefault},
  {Switch, {273, 134, 305, 198}, LinkDelayFeedback, NoStyle, 102, BlendDefault},
  {Caption, {195, 67, 219, 78}, LeftDelayTimeSync, CaptionText, 0, BlendDefault},
  {Caption, {195, 249, 219, 260}, RightDelayTimeSync, CaptionText, 0, BlendDefault},
  {Presets, {103, 339, 503, 357}, -1, CaptionText, 0, BlendDefault},
  {Text, {526, 287, 556, 298}, -1, KnobText, 0, BlendDefault},
};

struct Image
{
  int32_t id;
  const char* name;
  int32_t frames;
};

// Resource numbers with their source files and frame counts; 101 and 106 are 128-frame knob
// strips, 105 the 26-frame meter.
const Image kImages[] = {
  {101, "resources/img/gold-dark-grey.png", 128},      {102, "resources/img/orange_on_off.png", 2},
  {103, "resources/img/vintage-on-off-switch.png", 2}, {104, "resources/img/bg.png", 1},
  {105, "resources/img/round-vu-meter.png", 26},       {106, "resources/img/gold-dark-grey-left-right.png", 128},
};

// The strip a control draws from; null for controls that draw none.
const IFrameBitmap* BitmapOf(IControl* control)
{
  // Only bitmap and multi-frame knob controls are checked for images; every other class yields
  // null.
  if (auto* bitmap = dynamic_cast<IBitmapControl*>(control)) return bitmap->Bitmap();
  if (auto* knob = dynamic_cast<IKnobMultiControl*>(control)) return knob->Bitmap();
  return nullptr;
}

// A file's pixels as libpng itself decodes them: red, green, blue, alpha.
struct DecodedPng
{
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

DecodedPng DecodeFile(const char* name)
{
  // Read from the source tree, so the editor's bitmap is compared with the file on disk rather
  // than with what the editor loaded.
  const std::string path = std::string(QO_SOURCE_FOLDER "/") + name;
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  DecodedPng out;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  // Asks libpng for 8-bit RGBA whatever the file's own format, matching the channel order compared
  // below.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  // On any read failure the empty result makes HoldsPixelsOf report that the file does not decode.
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.swap(rgba);
  return out;
}

// The bitmap holds the file's pixels, at its size.
::testing::AssertionResult HoldsPixelsOf(const RasterIBitmap* bitmap, const char* name)
{
  const DecodedPng file = DecodeFile(name);
  if (file.rgba.empty()) return ::testing::AssertionFailure() << name << " does not decode";
  if (bitmap->getWidth() != file.width || bitmap->getHeight() != file.height)
    return ::testing::AssertionFailure() << bitmap->getWidth() << " x " << bitmap->getHeight() << ", where " << name
                                         << " is " << file.width << " x " << file.height;
  for (int y = 0; y < file.height; ++y)
  {
    for (int x = 0; x < file.width; ++x)
    {
      // Bitmap rows are stepped by the row span, which may exceed the width, while the decoded
      // file is packed at width * 4 bytes per row.
      const RasterPixel p = bitmap->getBits()[static_cast<size_t>(y) * bitmap->getRowSpan() + x];
      const uint8_t* f = &file.rgba[(static_cast<size_t>(y) * file.width + x) * 4];
      if (RASTER_GETR(p) != f[0] || RASTER_GETG(p) != f[1] || RASTER_GETB(p) != f[2] || RASTER_GETA(p) != f[3])
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is not " << name << "'s";
    }
  }
  return ::testing::AssertionSuccess();
}

// Checks that the control draws the image the table names for that resource
// number (decoded afresh, not taken from the editor's image cache), with its frames.
void ExpectImage(IControl* control, int32_t id, int32_t index)
{
  const IFrameBitmap* bitmap = BitmapOf(control);
  // Resource 0 marks a text control, which must draw no bitmap.
  if (id == 0)
  {
    EXPECT_EQ(bitmap, nullptr) << index;
    return;
  }
  ASSERT_NE(bitmap, nullptr) << index;
  ASSERT_NE(bitmap->mImage, nullptr) << index;
  // Only the kImages entry with the row's id is compared.
  for (const Image& image : kImages)
  {
    if (image.id != id) continue;
    EXPECT_TRUE(HoldsPixelsOf(bitmap->mImage, image.name)) << index << " draws another image than " << id;
    EXPECT_EQ(bitmap->mFrameCount, image.frames) << index;
  }
}

const std::type_info& TypeOf(Kind kind)
{
  switch (kind)
  {
    // Background and Bitmap rows share IBitmapControl and differ only in area, image and blend.
    case Background:
    case Bitmap: return typeid(IBitmapControl);
    case Switch: return typeid(ISwitchControl);
    case Knob: return typeid(IKnobMultiControlText);
    case Caption: return typeid(ICaptionControl);
    case Presets: return typeid(PresetFunctionsMenu);
    case Text: return typeid(ITextControl);
  }
  return typeid(void);
}

void ExpectStyle(Style style, const IText* text, int32_t index)
{
  if (style == NoStyle) return;
  // Knob texts are grey and caption texts gold; every other text setting is the same for both.
  const IColor ink = style == KnobText ? IColor(255, 128, 128, 128) : IColor(255, 255, 215, 0);
  EXPECT_EQ(text->mTextColor, ink) << index;
  EXPECT_STREQ(text->mFaceName, "Arial") << index;
  EXPECT_EQ(text->mPointSize, 14) << index;
  EXPECT_EQ(text->mAlignment, 1) << index;
  EXPECT_EQ(text->mFontStyle, 0) << index;
  EXPECT_EQ(text->mEntryPaper, PaletteWhite) << index;
  EXPECT_EQ(text->mEntryInk, PaletteBlack) << index;
}

TEST(EditorLayout, TwentyOneControlsWhereTheDesignPutsThem)
{
  EffectProbe effect;
  IGraphics* editor = effect.Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->EditorWidth(), 700);
  EXPECT_EQ(editor->EditorHeight(), 368);
  EXPECT_EQ(editor->FrameRate(), 25);
  EXPECT_FALSE(editor->IsEditorOpen());
  ASSERT_EQ(editor->ControlCount(), 21);
  // The meter is control 1, the Bitmap row.
  EXPECT_EQ(effect.mMeterControl, 1);
  const IRECT whole(0, 0, 700, 368);
  for (int32_t i = 0; i < 21; ++i)
  {
    IControl* control = editor->GetControl(i);
    const Row& row = kLayout[i];
    // typeid of the dereferenced control gives its dynamic type, so a subclass fails this
    // exact-type check.
    EXPECT_EQ(typeid(*control), TypeOf(row.kind)) << i;
    EXPECT_EQ(*control->Area(), row.area) << i;
    // The area lies wholly inside the 700 x 368 editor exactly when its overlap with the whole
    // editor is the area itself.
    EXPECT_EQ(control->Area()->OverlapWith(whole), *control->Area()) << i;
    EXPECT_EQ(control->BoundParam(), row.param) << i;
    ExpectStyle(row.style, control->TextStyle(), i);
    ExpectImage(control, row.image, i);
    EXPECT_EQ(control->Blend()->mMode, row.blend) << i;
    // Grayed controls must draw at 0.25 opacity, all others at 1.
    EXPECT_EQ(static_cast<float>(control->Blend()->mOpacity), control->IsGrayed() ? 0.25f : 1.0f) << i;
  }
  // Control 20, the Text row, shows the version.
  EXPECT_STREQ(static_cast<ITextControl*>(editor->GetControl(20))->Text(), "v1.3.0");
  // The value text of the knob at (112, 33) starts below its frame.
  EXPECT_EQ(*static_cast<IKnobMultiControlText*>(editor->GetControl(4))->TextRect(), IRECT(112, 101, 176, 119));
}

TEST(EditorLayout, ControlsStartAtTheDefaultsAndTheSyncedTimesAreGrayed)
{
  // Built through MakeEffect, so the effect has a rate and has been reset, unlike the bare
  // constructor used above.
  auto effect = MakeEffect(44100.0);
  IGraphics* editor = effect->Editor();
  for (int32_t i = 0; i < editor->ControlCount(); ++i)
  {
    const IControl* control = editor->GetControl(i);
    // Controls bound to no parameter give no param here and skip the reset-value check.
    const IParam* param = effect->Param(control->BoundParam());
    if (param)
    {
      EXPECT_DOUBLE_EQ(control->ResetValue(), param->Normalize(param->mDefaultValue)) << i;
    }
    // Both default syncs are on: the two delay-time knobs are grayed, nothing else.
    EXPECT_EQ(control->IsGrayed(), i == 4 || i == 5) << i;
  }
}

TEST(EditorLayout, DrawnFromTheImagesWithTheValuesAndNames)
{
  auto effect = MakeEffect(44100.0);
  // The headless editor exposes frame rendering, pixel reads and screen copies.
  auto* editor = static_cast<IGraphicsHeadless*>(effect->Editor());
  ASSERT_TRUE(editor->RunFrame());
  // The background fills the corner; the meter and a knob draw over it.
  EXPECT_NE(editor->ReadPixel(53, 165), editor->ReadPixel(3, 3));
  // The last screen copy spans the whole editor, so the first frame repaints everything.
  EXPECT_EQ(editor->ScreenCopies().back(), IRECT(0, 0, 700, 368));
  const auto* leftTime = static_cast<IKnobMultiControlText*>(editor->GetControl(4));
  // Synced with no tempo known, the left time shows the longest value, 5000 ms.
  EXPECT_STREQ(leftTime->DisplayText(), "5000 ms");
  EXPECT_STREQ(static_cast<ICaptionControl*>(editor->GetControl(17))->Text(), "- 2 -");
  // The preset menu names the current preset, slot 0, "Default".
  EXPECT_STREQ(static_cast<PresetFunctionsMenu*>(editor->GetControl(19))->Text(), "Default");
}

}  // namespace

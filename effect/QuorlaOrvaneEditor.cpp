// The effect's editor: six images, two text styles and 21 controls.

#include "effect/PresetFunctionsMenu.h"
#include "effect/QuorlaOrvane.h"
#include "graphics/IControls.h"
#include "graphics/IGraphics.h"
#include "graphics/PlatformEditor.h"

namespace {

// Editor size in pixels, passed to MakePlatformEditor.
constexpr int32_t kEditorWidth = 700;
constexpr int32_t kEditorHeight = 368;

// Resource numbers of the Windows modules; the other builds find the images by file name.
enum EditorImage : int32_t
{
  KnobImage = 101,
  LinkSwitchImage = 102,
  VintageSwitchImage = 103,
  BackgroundImage = 104,
  MeterImage = 105,
  PanKnobImage = 106,
};

// A knob's top-left corner, its parameter, and whether it uses the left-right pan image instead of
// the plain knob image.
struct KnobPlace
{
  int32_t x;
  int32_t y;
  DelayParam param;
  bool pan;
};

// In the order they are attached, from list index 3.
constexpr KnobPlace kKnobs[] = {
  {21, 133, InputLevel, false},       {112, 33, LeftDelayTime, false},  {112, 215, RightDelayTime, false},
  {257, 33, LeftFeedback, false},     {257, 215, RightFeedback, false}, {521, 33, LfoModAmount, false},
  {609, 33, LfoFrequency, false},     {521, 133, DryWet, false},        {328, 33, LeftFeedbackPan, true},
  {328, 215, RightFeedbackPan, true}, {424, 33, LeftDelayPan, true},    {424, 215, RightDelayPan, true},
};

}  // namespace

void QuorlaOrvane::BuildEditor()
{
  // The editor is created first; every image, text style and control below belongs to it until
  // AttachEditor hands it over.
  IGraphics* editor = MakePlatformEditor(this, kEditorWidth, kEditorHeight, 0);
  editor->SetBackgroundImage(BackgroundImage, "resources/img/bg.png");
  // A 128-frame strip, so a knob shows frame FrameForValue(128, value); value 0.5 gives frame 65.
  const IFrameBitmap knob = editor->LoadBitmapResource(KnobImage, "resources/img/gold-dark-grey.png", 128, false);
  const IFrameBitmap panKnob =
    editor->LoadBitmapResource(PanKnobImage, "resources/img/gold-dark-grey-left-right.png", 128, false);
  // Two frames: ISwitchControl steps by 1/(2-1) = 1, so each click flips between 0 and 1.
  const IFrameBitmap linkSwitch =
    editor->LoadBitmapResource(LinkSwitchImage, "resources/img/orange_on_off.png", 2, false);
  const IFrameBitmap vintageSwitch =
    editor->LoadBitmapResource(VintageSwitchImage, "resources/img/vintage-on-off-switch.png", 2, false);
  // 26 frames; the meter's value picks one of them.
  const IFrameBitmap meter = editor->LoadBitmapResource(MeterImage, "resources/img/round-vu-meter.png", 26, false);

  const IText knobText(14, IColor(255, 128, 128, 128), "Arial", 0, 1, 0, 0, TextDefaultEntryPaper, TextDefaultEntryInk);
  const IText captionText(14, IColor(255, 255, 215, 0), "Arial", 0, 1, 0, 0, TextDefaultEntryPaper,
                          TextDefaultEntryInk);

  // Bound to no parameter (-1). Its value comes only from what processing pushes to control
  // mMeterControl.
  mMeterControl = editor->AddControl(new IBitmapControl(this, 13, 125, -1, &meter, BlendDefault));
  editor->AddControl(new ISwitchControl(this, 33, 28, Vintage, &vintageSwitch, BlendDefault));
  // Every knob is vertical with gearing 4 and its text below. The text row widens the click area
  // downward, so a press on the text opens value entry.
  for (const KnobPlace& k : kKnobs)
  {
    editor->AddControl(
      new IKnobMultiControlText(this, k.x, k.y, k.param, k.pan ? &panKnob : &knob, &knobText, true, TextBelow, 0));
  }
  // Both link switches share one two-frame image and differ only in position and parameter.
  editor->AddControl(new ISwitchControl(this, 127, 134, LinkDelayTime, &linkSwitch, BlendDefault));
  editor->AddControl(new ISwitchControl(this, 273, 134, LinkDelayFeedback, &linkSwitch, BlendDefault));
  // Left, top, right, bottom: a 24 x 11 box in which the left sync parameter's text is drawn; a
  // click opens value entry.
  const IRECT leftSync(195, 67, 219, 78);
  editor->AddControl(new ICaptionControl(this, &leftSync, LeftDelayTimeSync, &captionText, false));
  const IRECT rightSync(195, 249, 219, 260);
  editor->AddControl(new ICaptionControl(this, &rightSync, RightDelayTimeSync, &captionText, false));
  const IRECT presets(103, 339, 503, 357);
  editor->AddControl(new PresetFunctionsMenu(this, &presets, &captionText));
  // Filled by FormatPluginVersion and shown in a text control bound to no parameter.
  char version[kVersionTextSize];
  FormatPluginVersion(version);
  const IRECT versionArea(526, 287, 556, 298);
  editor->AddControl(new ITextControl(this, &versionArea, &knobText, version));

  // Called last, after every control has been added.
  AttachEditor(editor);
}

#pragma once

#include "core/IParam.h"
#include "graphics/IControls.h"
#include "graphics/IPopupMenu.h"
#include "tests/graphics/graphics_test_util.h"
#include "tests/support/TestHostPlug.h"

#include <sstream>

namespace graphics_test {

// Parameters of every kind the editor prompts for.
enum ControlsParam
{
  kTime,   // real, 0..1000 ms, one decimal; default 250
  kMode,   // list "A" "B" "C"; default 1
  kLink,   // bool with "off" "on"
  kSteps,  // integer -10..10
  kCut,    // real -60..0 dB shown negated; default -12
  kFlag,   // bool without display texts
  kParamCount
};

// A recording plug-in with those parameters, for the host interface given.
class ControlsPlug : public TestHostPlug
{
public:
  explicit ControlsPlug(int32_t api = ApiVST3)
      : TestHostPlug(kParamCount, "1-1 2-2", 0, "TestPlug", "Test Product", "Test Maker", 0x10300, 0x54706c31,
                     0x5473746d, 0, false, false, false, api)
  {
    Param(kTime)->DefineDouble("Time", 250.0, 0.0, 1000.0, 0.1, "ms", "", 1.0);
    Param(kMode)->DefineEnum("Mode", 1, 3, "", "");
    for (int32_t i = 0; i < 3; ++i)
    {
      const char text[2] = {static_cast<char>('A' + i), '\0'};
      Param(kMode)->AddDisplayText(i, text);
    }
    Param(kLink)->DefineBool("Link", false, "", "");
    Param(kSteps)->DefineInt("Steps", 0, -10, 10, "", "");
    Param(kCut)->DefineDouble("Cut", -12.0, -60.0, 0.0, 0.5, "dB", "", 1.0);
    Param(kCut)->mNegateInDisplay = true;
    Param(kFlag)->mParamType = BoolParam;
  }

  // The host calls, one text each: "begin 0", "inform 0", "end 0", "menu 0 at 5,6".
  std::vector<std::string> Calls() const
  {
    std::vector<std::string> out;
    for (const HostCall& c : mCalls)
    {
      const std::string idx = std::to_string(c.index);
      switch (c.kind)
      {
        case HostCallKind::BeginInform: out.push_back("begin " + idx); break;
        case HostCallKind::Inform: out.push_back("inform " + idx); break;
        case HostCallKind::EndInform: out.push_back("end " + idx); break;
        case HostCallKind::ContextMenu:
          out.push_back("menu " + idx + " at " + std::to_string(c.extra) + "," + std::to_string(int(c.value)));
          break;
        default: break;
      }
    }
    return out;
  }

  // Every end closes an open begin of its parameter, one inform at most
  // lies outside a begin and end, and nothing is left open.
  ::testing::AssertionResult Balanced() const
  {
    std::vector<int32_t> open;
    for (const HostCall& c : mCalls)
    {
      const auto it = std::find(open.begin(), open.end(), c.index);
      if (c.kind == HostCallKind::BeginInform)
      {
        if (it != open.end()) return ::testing::AssertionFailure() << "second begin of " << c.index;
        open.push_back(c.index);
      }
      else if (c.kind == HostCallKind::EndInform)
      {
        if (it == open.end()) return ::testing::AssertionFailure() << "end of " << c.index << " without a begin";
        open.erase(it);
      }
      else if (c.kind == HostCallKind::Inform && it == open.end())
      {
        return ::testing::AssertionFailure() << "inform of " << c.index << " outside an edit";
      }
    }
    if (!open.empty()) return ::testing::AssertionFailure() << "edit of " << open[0] << " left open";
    return ::testing::AssertionSuccess();
  }

  double Plain(int32_t idx) { return Param(idx)->mPlainValue; }
};

constexpr IMouseKeys kLeft(true, false, false, false, false);
constexpr IMouseKeys kRight(false, true, false, false, false);
constexpr IMouseKeys kLeftShift(true, false, true, false, false);
constexpr IMouseKeys kLeftControl(true, false, false, true, false);
constexpr IMouseKeys kNoKeys;

// A control that records what reaches it.
class EventControl : public TestControl
{
public:
  EventControl(PlugBase* plug, const IRECT& area, int32_t paramIdx) : TestControl(area, paramIdx, plug) {}

  void MousePressed(int32_t x, int32_t y, IMouseKeys* keys) override
  {
    Note("press", x, y);
    TestControl::MousePressed(x, y, keys);
  }
  void MouseReleased(int32_t x, int32_t y, IMouseKeys*) override { Note("release", x, y); }
  void MouseDragged(int32_t x, int32_t y, int32_t dx, int32_t dy, IMouseKeys*) override
  {
    Note("drag", x, y, " by " + std::to_string(dx) + "," + std::to_string(dy));
  }
  void MouseDoubleClicked(int32_t x, int32_t y, IMouseKeys* keys) override
  {
    Note("double", x, y);
    TestControl::MouseDoubleClicked(x, y, keys);
  }
  void WheelTurned(int32_t x, int32_t y, IMouseKeys*, int32_t delta) override
  {
    Note("wheel", x, y, " by " + std::to_string(delta));
  }
  bool KeyPressed(int32_t x, int32_t y, int32_t key) override
  {
    Note("key", x, y, " " + std::to_string(key));
    return mTakesKeys;
  }
  void MouseHovered(int32_t x, int32_t y, IMouseKeys*) override { Note("hover", x, y); }
  void MouseLeft() override { mEvents.push_back("left"); }

  std::vector<std::string> Take()
  {
    std::vector<std::string> events;
    events.swap(mEvents);
    return events;
  }

  using IControl::mNoPrompt;
  using IControl::mNormValue;

  bool mTakesKeys = true;

private:
  void Note(const char* what, int32_t x, int32_t y, const std::string& more = "")
  {
    mEvents.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + more);
  }

  std::vector<std::string> mEvents;
};

// An editor that exposes its pointer state.
class InputEditor : public ProbeEditor
{
public:
  using IGraphics::mAutomationParam;
  using IGraphics::mHoverControl;
  using IGraphics::mHoverEnabled;
  using ProbeEditor::ProbeEditor;
};

// A recording plug-in with an attached headless editor.
class ControlsFixture : public ::testing::Test
{
protected:
  void MakePlug(int32_t api = ApiVST3, int width = 300, int height = 300)
  {
    mPlug.reset(new ControlsPlug(api));
    mEditor = new InputEditor(mPlug.get(), width, height, 0, "");
  }

  template <class T>
  T* Add(T* control)
  {
    mEditor->AddControl(control);
    return control;
  }

  // The plug-in pushes every value; the editor is drawn once and the calls
  // so far are forgotten.
  void Attach()
  {
    mPlug->AttachEditor(mEditor);
    while (mEditor->RunFrame())
    {}
    mPlug->mCalls.clear();
  }

  void Press(int x, int y, IMouseKeys keys = kLeft) { mEditor->MousePressed(x, y, &keys); }
  void Release(int x, int y, IMouseKeys keys = kLeft) { mEditor->MouseReleased(x, y, &keys); }
  void Drag(int x, int y, IMouseKeys keys = kLeft) { mEditor->MouseDragged(x, y, &keys); }
  bool DoubleClick(int x, int y, IMouseKeys keys = kLeft) { return mEditor->MouseDoubleClicked(x, y, &keys); }
  void Wheel(int x, int y, int delta, IMouseKeys keys = kNoKeys) { mEditor->WheelTurned(x, y, &keys, delta); }
  void Click(int x, int y, IMouseKeys keys = kLeft)
  {
    Press(x, y, keys);
    Release(x, y, keys);
  }

  std::unique_ptr<ControlsPlug> mPlug;
  InputEditor* mEditor = nullptr;  // owned by the plug-in once attached
};

// A vertical strip whose frame k (from 1) is filled with the colour
// IndexColor(k), so that every one of up to 255 frames is told apart.
inline RasterPixel IndexColor(int k)
{
  return Opaque(static_cast<unsigned>(k), 7, static_cast<unsigned>(255 - k));
}

inline std::unique_ptr<RasterMemBitmap> MakeIndexedStrip(int n, int width, int frameHeight)
{
  std::unique_ptr<RasterMemBitmap> bm(new RasterMemBitmap(width, n * frameHeight));
  for (int k = 1; k <= n; ++k) RasterFillRect(bm.get(), 0, (k - 1) * frameHeight, width, frameHeight, IndexColor(k));
  return bm;
}

// A style drawn with the block font: every character 5 pixels wide, 8 high.
inline IText BlockStyle(BlockFont* font, int32_t size = 12, const IColor& color = PaletteWhite)
{
  IText style(size, color);
  style.mCachedFont = font;
  return style;
}

}  // namespace graphics_test

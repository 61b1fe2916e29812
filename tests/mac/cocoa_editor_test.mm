// The Cocoa editor in real windows on the X server: opening and closing from
// either side, events sent through the window, the timer's redraws read back
// from the screen, text entry, menus, panels and alerts through their seams.

#import <AppKit/AppKit.h>

#include "hosts/qo-host/ScreenCapture.h"
#include "mac/IGraphicsCocoa.h"
#include "mac/IGraphicsMac.h"
#include "mac/MacEditorRules.h"
#include "platform/macos/MacSystem.h"
#include "tests/graphics/controls_test_util.h"

#include <gtest/gtest.h>
#include <objc/runtime.h>

#include <cstring>
#include <string>
#include <vector>

// A host's view: counts the keys the editor passes on.
@interface HostParentView : NSView {
@public
  int mKeysPassedOn;
}
@end

@implementation HostParentView
- (void)keyDown:(NSEvent*)event
{
  ++mKeysPassedOn;
}
@end

// Every screen answering a backing scale of 2, as on a high-density Mac.
@interface NSScreen (DoubleDensity)
- (CGFloat)doubleBackingScaleFactor;
@end

@implementation NSScreen (DoubleDensity)
- (CGFloat)doubleBackingScaleFactor
{
  return 2.0;
}
@end

namespace {

using namespace graphics_test;

// While it lives, screens answer the double density.
class DoubleDensityScreens
{
public:
  DoubleDensityScreens() { Swap(); }
  ~DoubleDensityScreens() { Swap(); }

private:
  static void Swap()
  {
    Class screen = [NSScreen class];
    method_exchangeImplementations(class_getInstanceMethod(screen, @selector(backingScaleFactor)),
                                   class_getInstanceMethod(screen, @selector(doubleBackingScaleFactor)));
  }
};

constexpr int kWidth = 200;
constexpr int kHeight = 100;
// The control of the value parameter, in editor pixels.
const IRECT kTimeArea(20, 10, 80, 50);

// A control that keeps the text of an entry opened without a parameter.
class TextTakingControl : public TestControl
{
public:
  using TestControl::TestControl;
  void TakeTextFromEntry(const char* text) override { mTaken.push_back(text); }
  std::vector<std::string> mTaken;
};

class CocoaEditor : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    qohost::StartApplication();
    [pool release];
  }

  void SetUp() override
  {
    mPool = [[NSAutoreleasePool alloc] init];
    mPlug.reset(new ControlsPlug());
    mEditor = new IGraphicsMac(mPlug.get(), kWidth, kHeight, 0);
    const IColor blue(255, 0, 0, 255);
    const IRECT all(0, 0, kWidth, kHeight);
    mEditor->AddControl(new IPanelControl(mPlug.get(), &all, &blue));
    mControl = new EventControl(mPlug.get(), kTimeArea, kTime);
    mControl->mNoPrompt = false;
    mEditor->AddControl(mControl);
    mPlug->AttachEditor(mEditor);
    mPlug->mCalls.clear();

    const NSRect screen = [[NSScreen mainScreen] frame];
    mWindow = [[NSWindow alloc] initWithContentRect:NSMakeRect(0, screen.size.height - kHeight, kWidth, kHeight)
                                          styleMask:NSWindowStyleMaskBorderless
                                            backing:NSBackingStoreBuffered
                                              defer:NO];
    [mWindow setReleasedWhenClosed:NO];
    mParent = [[HostParentView alloc] initWithFrame:NSMakeRect(0, 0, kWidth, kHeight)];
    [mWindow setContentView:mParent];
    [mParent release];
    [mWindow orderFront:nil];
  }

  void TearDown() override
  {
    mPlug.reset();
    [mWindow close];
    [mWindow release];
    [mPool release];
  }

  IGraphicsCocoa* Open() { return static_cast<IGraphicsCocoa*>(mEditor->OpenEditor(mParent)); }

  // A mouse event at a point of the view, sent through the window.
  void Mouse(NSEventType type, double x, double y, NSUInteger flags = 0, NSInteger clicks = 1, double deltaY = 0)
  {
    MouseIn(mWindow, type, x, y, flags, clicks, deltaY);
  }

  static void MouseIn(NSWindow* window, NSEventType type, double x, double y, NSUInteger flags = 0,
                      NSInteger clicks = 1, double deltaY = 0)
  {
    NSEvent* event = [NSEvent mouseEventWithType:type
                                        location:NSMakePoint(x, y)
                                   modifierFlags:flags
                                       timestamp:0
                                    windowNumber:[window windowNumber]
                                         context:nil
                                     eventNumber:0
                                      clickCount:clicks
                                        pressure:1.0f
                                    buttonNumber:0
                                          deltaX:0
                                          deltaY:deltaY
                                          deltaZ:0];
    [window sendEvent:event];
  }

  void Key(unsigned short keyCode, NSString* characters)
  {
    NSEvent* event = [NSEvent keyEventWithType:NSKeyDown
                                      location:NSZeroPoint
                                 modifierFlags:0
                                     timestamp:0
                                  windowNumber:[mWindow windowNumber]
                                       context:nil
                                    characters:characters
                   charactersIgnoringModifiers:characters
                                     isARepeat:NO
                                       keyCode:keyCode];
    [mWindow sendEvent:event];
  }

  // Runs the run loop until done() holds, at most for ten seconds: far
  // longer than it takes on a loaded machine.
  template <class Done>
  bool RunUntil(Done done)
  {
    NSDate* limit = [NSDate dateWithTimeIntervalSinceNow:10.0];
    while (!done() && [limit timeIntervalSinceNow] > 0)
      [[NSRunLoop currentRunLoop] runMode:NSDefaultRunLoopMode beforeDate:[NSDate dateWithTimeIntervalSinceNow:0.01]];
    return done();
  }

  qohost::ScreenImage Screen()
  {
    qohost::ScreenImage image;
    std::string error;
    EXPECT_TRUE(qohost::CaptureWindowContent(mWindow, &image, &error)) << error;
    return image;
  }

  // How many pixels of the image differ from the bitmap's.
  static int PixelsUnlike(const qohost::ScreenImage& image, RasterIBitmap* bitmap)
  {
    int unlike = 0;
    for (int y = 0; y < image.height; ++y)
    {
      for (int x = 0; x < image.width; ++x)
      {
        const RasterPixel p = RasterGetPixel(bitmap, x, y);
        const uint8_t* shown = image.Pixel(x, y);
        unlike += shown[0] != RASTER_GETR(p) || shown[1] != RASTER_GETG(p) || shown[2] != RASTER_GETB(p);
      }
    }
    return unlike;
  }

  static std::string Rgb(const qohost::ScreenImage& image, int x, int y)
  {
    const uint8_t* p = image.Pixel(x, y);
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
  }

  NSAutoreleasePool* mPool = nil;
  std::unique_ptr<ControlsPlug> mPlug;
  IGraphicsMac* mEditor = nullptr;  // owned by the plug-in
  EventControl* mControl = nullptr;
  NSWindow* mWindow = nil;
  HostParentView* mParent = nil;
};

TEST_F(CocoaEditor, ClassesAreRegisteredUnderTheEffectsNames)
{
  for (const char* name :
       {"IGraphicsCocoa", "IGraphicsNSMenu", "IGraphicsMenuRcvr", "CocoaFormatter", "CustomCocoaWindow"})
  {
    const std::string full = std::string(name) + "_vQuorlaOrvane_vst3";
    EXPECT_NE(NSClassFromString([NSString stringWithUTF8String:full.c_str()]), nil) << full;
    EXPECT_EQ(NSClassFromString([NSString stringWithUTF8String:name]), nil) << name;
  }
  EXPECT_STREQ(mEditor->BackendName(), "Cocoa GUI");
}

TEST_F(CocoaEditor, OpensInTheParentAndClosesFromEitherSideWithoutLeakingTheView)
{
  IGraphicsCocoa* view = Open();
  ASSERT_NE(view, nil);
  EXPECT_TRUE(mEditor->IsEditorOpen());
  EXPECT_EQ([view superview], mParent);
  EXPECT_TRUE([view isOpaque]);
  EXPECT_TRUE(NSEqualRects([view frame], NSMakeRect(0, 0, kWidth, kHeight)));
  EXPECT_DOUBLE_EQ([[view timer] timeInterval], 0.04);

  // The editor closes: the view leaves its parent, stops its timer and is let go.
  [view retain];
  mEditor->CloseEditor();
  EXPECT_FALSE(mEditor->IsEditorOpen());
  EXPECT_EQ([view superview], nil);
  EXPECT_EQ([view timer], nil);
  EXPECT_EQ([view graphics], nullptr);
  EXPECT_FALSE([view isOpaque]);
  EXPECT_EQ([view retainCount], 1u);
  [view release];

  // Reopening twice leaves one view; the host removing it closes the editor.
  NSAutoreleasePool* cycle = [[NSAutoreleasePool alloc] init];
  Open();
  view = [Open() retain];
  EXPECT_EQ([[mParent subviews] count], 1u);
  [view removeFromSuperview];
  [cycle release];
  EXPECT_FALSE(mEditor->IsEditorOpen());
  EXPECT_EQ([view graphics], nullptr);
  EXPECT_EQ([view timer], nil);
  EXPECT_EQ([view retainCount], 1u);
  [view release];
  EXPECT_EQ([[mParent subviews] count], 0u);
}

TEST_F(CocoaEditor, AClosedViewIgnoresKeysTextAndMouse)
{
  // Opened without a parent, the view keeps its text entry when the editor closes.
  IGraphicsCocoa* view = [static_cast<IGraphicsCocoa*>(mEditor->OpenEditor(nullptr)) retain];
  mControl->AskForValue();
  NSTextField* field = [view textField];
  ASSERT_NE(field, nil);
  [field setStringValue:@"500"];
  mEditor->CloseEditor();
  ASSERT_EQ([view textField], field);
  NSEvent* key = [NSEvent keyEventWithType:NSKeyDown
                                  location:NSZeroPoint
                             modifierFlags:0
                                 timestamp:0
                              windowNumber:[mWindow windowNumber]
                                   context:nil
                                characters:@"a"
               charactersIgnoringModifiers:@"a"
                                 isARepeat:NO
                                   keyCode:0];
  [view keyDown:key];
  [view controlTextDidEndEditing:[NSNotification notificationWithName:NSControlTextDidEndEditingNotification
                                                               object:field]];
  NSEvent* press = [NSEvent mouseEventWithType:NSLeftMouseDown
                                      location:NSMakePoint(40, 60)
                                 modifierFlags:0
                                     timestamp:0
                                  windowNumber:[mWindow windowNumber]
                                       context:nil
                                   eventNumber:0
                                    clickCount:1
                                      pressure:1.0f];
  [view mouseDown:press];
  EXPECT_TRUE(mControl->Take().empty());
  EXPECT_EQ(mParent->mKeysPassedOn, 0);
  EXPECT_DOUBLE_EQ(mPlug->Plain(kTime), 250.0);
  [view release];
}

TEST_F(CocoaEditor, MouseEventsReachTheControlUnderThePointerWithBalancedEdits)
{
  Open();
  // View (32.7, 60.2) is editor pixel (30, 100 - 60 - 3).
  Mouse(NSLeftMouseDown, 32.7, 60.2);
  Mouse(NSLeftMouseDragged, 35.0, 55.0);
  Mouse(NSLeftMouseUp, 35.0, 55.0);
  EXPECT_TRUE(mPlug->Balanced());
  Mouse(NSLeftMouseDown, 32.0, 60.0, 0, 2);
  Mouse(NSLeftMouseDown, 32.0, 60.0, 0, 3);
  Mouse(NSLeftMouseUp, 32.0, 60.0);
  const std::vector<std::string> want = {"press 30,37",  "drag 33,42 by 3,5", "release 33,42",
                                         "double 30,37", "double 30,37",      "release 30,37"};
  EXPECT_EQ(mControl->Take(), want);

  // Command-click and the right button both ask the host for its parameter menu.
  mPlug->mCalls.clear();
  Mouse(NSLeftMouseDown, 32.0, 60.0, kMacCommandKey);
  Mouse(NSLeftMouseUp, 32.0, 60.0, kMacCommandKey);
  Mouse(NSRightMouseDown, 42.0, 60.0);
  Mouse(NSRightMouseUp, 42.0, 60.0);
  const std::vector<std::string> menus = {"menu 0 at 30,37", "menu 0 at 40,37"};
  EXPECT_EQ(mPlug->Calls(), menus);
  EXPECT_TRUE(mPlug->Balanced());
}

// A knob held when the editor closes, however it closes: the host's edit ends
// with the editor, and the next press begins a new one.
TEST_F(CocoaEditor, ClosingTheEditorMidDragEndsTheHostEdit)
{
  NSWindow* host = [[NSWindow alloc] initWithContentRect:NSMakeRect(0, 0, kWidth, kHeight)
                                               styleMask:NSWindowStyleMaskBorderless
                                                 backing:NSBackingStoreBuffered
                                                   defer:NO];
  [host setReleasedWhenClosed:NO];
  enum How
  {
    kEditorCloses,
    kHostRemovesTheView,
    kHostWindowCloses,
  };
  for (How how : {kEditorCloses, kHostRemovesTheView, kHostWindowCloses})
  {
    SCOPED_TRACE(how);
    mPlug->mCalls.clear();
    if (how == kHostWindowCloses)
      mEditor->OpenEditorInWindowRef(host);
    else
      Open();
    IGraphicsCocoa* view = static_cast<IGraphicsCocoa*>(mEditor->GetNativeView());
    // The child window of a host window comes to the front a moment later.
    ASSERT_TRUE(RunUntil([&] { return [[view window] isVisible]; }));
    MouseIn([view window], NSLeftMouseDown, 32.0, 60.0);
    MouseIn([view window], NSLeftMouseDragged, 35.0, 50.0);
    ASSERT_EQ(mControl->Take(), (std::vector<std::string>{"press 30,37", "drag 33,47 by 3,10"}));
    switch (how)
    {
      case kEditorCloses: mEditor->CloseEditor(); break;
      case kHostRemovesTheView: [view removeFromSuperview]; break;
      case kHostWindowCloses: mEditor->CloseEditorInWindowRef(); break;
    }
    EXPECT_FALSE(mEditor->IsEditorOpen());
    EXPECT_EQ(mPlug->Calls(), (std::vector<std::string>{"begin 0", "end 0"}));
  }
  [host release];
}

// A host may delete the plug-in while a knob is held: the editor goes with
// it and calls it no more.
TEST_F(CocoaEditor, DeletingThePlugInMidDragClosesTheEditorWithoutCallingIt)
{
  IGraphicsCocoa* view = [Open() retain];
  Mouse(NSLeftMouseDown, 32.0, 60.0);
  Mouse(NSLeftMouseDragged, 35.0, 50.0);
  mPlug.reset();
  EXPECT_EQ([view superview], nil);
  EXPECT_EQ([view graphics], nullptr);
  [view release];
}

TEST_F(CocoaEditor, WheelAndKeysAtTheLastMousePosition)
{
  Open();
  Mouse(NSScrollWheel, 32.0, 60.0, 0, 0, -2.7);
  Mouse(NSScrollWheel, 32.0, 60.0, 0, 0, 0.4);
  Key(0, @"A");
  Key(126, @"x");
  const std::vector<std::string> want = {"wheel 30,37 by -2", "wheel 30,37 by 0", "key 30,37 15", "key 30,37 1"};
  EXPECT_EQ(mControl->Take(), want);
  EXPECT_EQ(mParent->mKeysPassedOn, 0);

  // A key the editor has no code for, and one the control refuses, go to the host's view;
  // one of several characters goes nowhere.
  Key(41, @";");
  mControl->mTakesKeys = false;
  Key(0, @"a");
  Key(0, @"ab");
  EXPECT_EQ(mParent->mKeysPassedOn, 2);
}

TEST_F(CocoaEditor, TheTimerRedrawsDirtyControlsAndTheScreenShowsThem)
{
  IGraphicsCocoa* view = Open();
  ASSERT_TRUE(RunUntil([&] { return mControl->mRenders > 0; }));
  qohost::ScreenImage shown = Screen();
  ASSERT_EQ(shown.width, kWidth);
  // The background's blue around the control, the control's red for its value inside,
  // upright: the control's top rows are the screen's.
  const std::string red = std::to_string(ShadeOf(mControl->Value())) + ",0,0";
  EXPECT_EQ(Rgb(shown, 5, 5), "0,0,255");
  EXPECT_EQ(Rgb(shown, kTimeArea.mLeft, kTimeArea.mTop), red);
  EXPECT_EQ(Rgb(shown, kTimeArea.mRight - 1, kTimeArea.mBottom - 1), red);
  EXPECT_EQ(Rgb(shown, kTimeArea.mLeft, kTimeArea.mBottom), "0,0,255");

  // Every pixel on the screen is the back buffer's.
  EXPECT_EQ(PixelsUnlike(shown, mEditor->BackBuffer()), 0);

  // A value from the plug-in marks the control dirty; the next ticks show it.
  const int renders = mControl->mRenders;
  mEditor->PushParamToControls(kTime, 1.0, true);
  ASSERT_TRUE(RunUntil([&] { return mControl->mRenders > renders; }));
  EXPECT_EQ(Rgb(Screen(), 30, 20), "255,0,0");

  // On a high-density screen the doubled image is drawn into the same place.
  MacSystemScript::SetDevicePixelsPerPoint(2.0);
  [view display];
  EXPECT_EQ(MacSystemScript::DrawnImageWidth(), 2 * kWidth);
  EXPECT_EQ(MacSystemScript::DrawnImageHeight(), 2 * kHeight);
  shown = Screen();
  MacSystemScript::SetDevicePixelsPerPoint(1.0);
  EXPECT_EQ(Rgb(shown, 30, 20), "255,0,0");
  EXPECT_EQ(Rgb(shown, 5, 5), "0,0,255");
  [view display];
  EXPECT_EQ(MacSystemScript::DrawnImageWidth(), kWidth);
}

TEST_F(CocoaEditor, TextEntryAppliesItsTextWhenEditingEnds)
{
  IGraphicsCocoa* view = Open();
  mControl->AskForValue();
  NSTextField* field = [view textField];
  ASSERT_NE(field, nil);
  EXPECT_EQ([field superview], view);
  EXPECT_EQ([field delegate], view);
  EXPECT_STREQ([[field stringValue] UTF8String], "250.0");
  EXPECT_EQ([field alignment], NSTextAlignmentCenter);
  CocoaFormatter* formatter = (CocoaFormatter*)[field formatter];
  ASSERT_TRUE([formatter isKindOfClass:[CocoaFormatter class]]);
  EXPECT_EQ([formatter maximumLength], 7);
  NSString* refused = nil;
  EXPECT_TRUE([formatter isPartialStringValid:@"12.5" newEditingString:&refused errorDescription:NULL]);
  EXPECT_FALSE([formatter isPartialStringValid:@"1e3" newEditingString:&refused errorDescription:NULL]);
  EXPECT_FALSE([formatter isPartialStringValid:@"-1234.56" newEditingString:&refused errorDescription:NULL]);

  // A second request while one is open changes nothing.
  mControl->AskForValue();
  EXPECT_EQ([view textField], field);

  // The user types and presses Return.
  [field setStringValue:@"500"];
  [mWindow makeFirstResponder:field];
  Key(36, @"\r");
  EXPECT_EQ([view textField], nil);
  EXPECT_EQ([field superview], nil);
  EXPECT_DOUBLE_EQ(mPlug->Plain(kTime), 500.0);
  EXPECT_TRUE(mPlug->Balanced());
  EXPECT_EQ([mWindow firstResponder], view);
}

// Escape reaches the field's delegate as the cancel command.
TEST_F(CocoaEditor, CancellingAnEntryDropsItWithoutApplyingIt)
{
  IGraphicsCocoa* view = Open();
  mControl->AskForValue();
  NSTextField* field = [view textField];
  ASSERT_NE(field, nil);
  [mWindow makeFirstResponder:field];
  Key(25, @"9");
  Key(29, @"0");
  NSText* editor = [field currentEditor];
  ASSERT_NE(editor, nil);
  EXPECT_STREQ([[editor string] UTF8String], "90");

  [editor doCommandBySelector:@selector(cancelOperation:)];
  EXPECT_EQ([view textField], nil);
  EXPECT_EQ([field superview], nil);
  EXPECT_EQ([mWindow firstResponder], view);
  EXPECT_DOUBLE_EQ(mPlug->Plain(kTime), 250.0);
  EXPECT_TRUE(mPlug->Calls().empty());
}

TEST_F(CocoaEditor, EntriesWithoutParameterGoToTheControlAndScrollingDropsAnEntry)
{
  IGraphicsCocoa* view = Open();
  const IRECT area(100, 60, 160, 80);
  TextTakingControl* taker = new TextTakingControl(area);
  mEditor->AddControl(taker);
  IText style;
  IRECT at = area;
  mEditor->StartTextEntry(taker, &style, &at, "name", nullptr);
  ASSERT_NE([view textField], nil);
  EXPECT_EQ([[view textField] formatter], nil);
  [[view textField] setStringValue:@"new name"];
  [view controlTextDidEndEditing:[NSNotification notificationWithName:NSControlTextDidEndEditingNotification
                                                               object:[view textField]]];
  EXPECT_EQ(taker->mTaken, std::vector<std::string>{"new name"});

  // Scrolling removes an open entry without applying it, then turns the control.
  mControl->AskForValue();
  [[view textField] setStringValue:@"900"];
  Mouse(NSScrollWheel, 32.0, 60.0, 0, 0, 1.0);
  EXPECT_EQ([view textField], nil);
  EXPECT_DOUBLE_EQ(mPlug->Plain(kTime), 250.0);
  EXPECT_EQ(mControl->Take(), std::vector<std::string>{"wheel 30,37 by 1"});

  // Closing the editor drops an open entry too.
  mControl->AskForValue();
  NSTextField* field = [[view textField] retain];
  mEditor->CloseEditor();
  EXPECT_EQ([field superview], nil);
  [field release];
  EXPECT_DOUBLE_EQ(mPlug->Plain(kTime), 250.0);
}

// The menu the editor showed last, and the item the user picks in it.
struct MenuScript
{
  NSMenu* shown = nil;
  NSPoint at = NSZeroPoint;
  std::vector<int> pick;  // an index into the menu, then into that item's submenu
};
MenuScript gMenuScript;

void ScriptedMenu(NSMenu* menu, NSEvent* event, NSView*)
{
  gMenuScript.shown = [menu retain];
  gMenuScript.at = [event locationInWindow];
  NSMenu* holder = menu;
  for (size_t i = 0; i < gMenuScript.pick.size(); ++i)
  {
    if (i + 1 < gMenuScript.pick.size())
      holder = [[holder itemAtIndex:gMenuScript.pick[i]] submenu];
    else
      [holder performActionForItemAtIndex:gMenuScript.pick[i]];
  }
}

std::vector<std::string> Titles(NSMenu* menu)
{
  std::vector<std::string> titles;
  for (NSInteger i = 0; i < [menu numberOfItems]; ++i)
  {
    NSMenuItem* item = [menu itemAtIndex:i];
    if ([item isSeparatorItem])
    {
      titles.push_back("-");
      continue;
    }
    std::string text = [[item title] UTF8String];
    if ([item state] == NSControlStateValueOn) text += " [on]";
    if (![item isEnabled]) text += " [off]";
    if ([item indentationLevel] > 0) text += " [indented]";
    titles.push_back(text);
  }
  return titles;
}

TEST_F(CocoaEditor, PopupMenusShowNativeItemsAndReturnTheChoice)
{
  Open();
  CocoaModalSteps saved = CocoaModal();
  CocoaModal().mShowContextMenu = ScriptedMenu;
  IPopupMenu menu;
  IPopupMenu sub;
  menu.SetNumbering(3);
  menu.InsertText("a", -1, 0);
  menu.InsertSeparator(-1);
  menu.InsertText("b", -1, MenuItemChecked | MenuItemDisabled);
  menu.InsertText("title", -1, MenuItemTitle);
  menu.AppendSubmenu("more", &sub);
  sub.InsertText("x", -1, 0);
  sub.InsertText("y", -1, 0);

  IRECT at(10, 20, 60, 40);
  gMenuScript = MenuScript{nil, NSZeroPoint, {4, 1}};
  IPopupMenu* chosen = mEditor->RunPopupMenu(&menu, &at);
  EXPECT_EQ(chosen, &sub);
  EXPECT_EQ(sub.PickedIndex(), 1);
  const std::vector<std::string> titles = {"001: a", "-", "003: b [on] [off]", "004: title [indented]", "005: more"};
  EXPECT_EQ(Titles(gMenuScript.shown), titles);
  EXPECT_EQ(Titles([[gMenuScript.shown itemAtIndex:4] submenu]), (std::vector<std::string>{"x", "y"}));
  // Four points below the rectangle's bottom edge.
  EXPECT_EQ(gMenuScript.at.x, 10.0);
  EXPECT_EQ(gMenuScript.at.y, kHeight - 40 - 1 - 4.0);
  [gMenuScript.shown release];

  // The same point on a screen of twice the density: window coordinates are points.
  {
    DoubleDensityScreens dense;
    ASSERT_EQ([[mWindow screen] backingScaleFactor], 2.0);
    gMenuScript = MenuScript{nil, NSZeroPoint, {}};
    mEditor->RunPopupMenu(&menu, &at);
  }
  EXPECT_EQ(gMenuScript.at.x, 10.0);
  EXPECT_EQ(gMenuScript.at.y, kHeight - 40 - 1 - 4.0);
  [gMenuScript.shown release];

  gMenuScript = MenuScript{nil, NSZeroPoint, {}};
  EXPECT_EQ(mEditor->RunPopupMenu(&menu, &at), nullptr);
  [gMenuScript.shown release];
  gMenuScript = MenuScript{nil, NSZeroPoint, {3}};
  EXPECT_EQ(mEditor->RunPopupMenu(&menu, &at), &menu);
  EXPECT_EQ(menu.PickedIndex(), 3);
  [gMenuScript.shown release];
  CocoaModal() = saved;
}

// The editor draws such a text as Windows-1252; the menu and the text entry
// show it the same way, with the five bytes that code page leaves undefined as
// the control characters of the same number.
TEST_F(CocoaEditor, TextsThatAreNotUtf8AreShownAsWindows1252)
{
  IGraphicsCocoa* view = Open();
  CocoaModalSteps saved = CocoaModal();
  CocoaModal().mShowContextMenu = ScriptedMenu;
  // Preset names from program files, in a legacy encoding.
  IPopupMenu menu;
  menu.InsertText("Caf\xe9 \x80 \x9f", -1, 0);
  menu.InsertText("\x81\x8d\x8f\x90\x9d!", -1, 0);
  menu.InsertText("plain", -1, 0);
  IRECT at(10, 20, 60, 40);
  gMenuScript = MenuScript{nil, NSZeroPoint, {0}};
  EXPECT_EQ(mEditor->RunPopupMenu(&menu, &at), &menu);
  EXPECT_EQ(Titles(gMenuScript.shown),
            (std::vector<std::string>{"Caf\u00e9 \u20ac \u0178", "\u0081\u008d\u008f\u0090\u009d!", "plain"}));
  [gMenuScript.shown release];
  CocoaModal() = saved;

  TextTakingControl* taker = new TextTakingControl(IRECT(100, 60, 160, 80));
  mEditor->AddControl(taker);
  IText style;
  IRECT area = *taker->ClickArea();
  mEditor->StartTextEntry(taker, &style, &area, "\x93na\xefve\x94", nullptr);
  ASSERT_NE([view textField], nil);
  EXPECT_STREQ([[[view textField] stringValue] UTF8String], "\u201cna\u00efve\u201d");
}

TEST_F(CocoaEditor, AlertsShowTheirTextsAndAnswerInWindowsCodes)
{
  struct Case
  {
    int32_t type;
    long response;
    int32_t answer;
    const char* buttons;
  };
  const Case cases[] = {
    {4, 0, 6, "Yes/No/-"},   {4, 1, 7, "Yes/No/-"},   {3, 2, 2, "Yes/No/Cancel"},
    {1, 0, 1, "-/Cancel/-"}, {1, 1, 2, "-/Cancel/-"}, {0, 0, 1, "-/-/-"},
  };
  for (const Case& c : cases)
  {
    MacSystemScript::SetAlertResponse(c.response);
    EXPECT_EQ(mEditor->ShowAlert("Overwrite the file?", "Save", c.type), c.answer) << c.type << " " << c.response;
    const MacSystemScript::ShownAlert& shown = MacSystemScript::LastAlert();
    EXPECT_STREQ(shown.mHeader, "Save");
    EXPECT_STREQ(shown.mMessage, "Overwrite the file?");
    const auto text = [](const char* s) { return std::string(s ? s : "-"); };
    EXPECT_EQ(text(shown.mDefault) + "/" + text(shown.mAlternate) + "/" + text(shown.mOther), c.buttons);
  }
  MacSystemScript::SetAlertResponse(-1);
}

struct PanelScript
{
  std::string folder, name, chosen;
  std::vector<std::string> allowed, openTypes;
  bool save = false;
  NSInteger answer = NSModalResponseCancel;
};
PanelScript gPanelScript;

std::vector<std::string> Strings(NSArray* list)
{
  std::vector<std::string> out;
  for (NSUInteger i = 0; i < [list count]; ++i) out.push_back([[list objectAtIndex:i] UTF8String]);
  return out;
}

NSInteger ScriptedPanel(NSSavePanel* panel, NSString* folder, NSString* name, NSArray* types, NSString** chosen)
{
  gPanelScript.folder = [folder UTF8String];
  gPanelScript.name = [name UTF8String];
  gPanelScript.save = ![panel isKindOfClass:[NSOpenPanel class]];
  gPanelScript.allowed = Strings([panel allowedFileTypes]);
  gPanelScript.openTypes = Strings(types);
  if (gPanelScript.answer == NSModalResponseOK) *chosen = [NSString stringWithUTF8String:gPanelScript.chosen.c_str()];
  return gPanelScript.answer;
}

TEST_F(CocoaEditor, FilePanelsOpenInTheExpandedDefaultFolderAndReturnTheChoice)
{
  CocoaModalSteps saved = CocoaModal();
  CocoaModal().mRunFilePanel = ScriptedPanel;
  CoreString file("preset.fxp");
  CoreString folder;
  mEditor->AskForFile(&file, 1, &folder, "fxp fxb");
  EXPECT_STREQ(file.Get(), "");  // the editor is closed

  Open();
  file.Set("preset.fxp");
  gPanelScript = PanelScript{};
  mEditor->AskForFile(&file, 1, &folder, "fxp fxb");
  const std::string desktop = std::string([NSHomeDirectory() UTF8String]) + "/Desktop";
  EXPECT_EQ(gPanelScript.folder, desktop);
  EXPECT_EQ(gPanelScript.name, "preset.fxp");
  EXPECT_TRUE(gPanelScript.save);
  EXPECT_EQ(gPanelScript.allowed, (std::vector<std::string>{"fxp", "fxb"}));
  EXPECT_STREQ(file.Get(), "");
  EXPECT_STREQ(folder.Get(), "~/Desktop");

  gPanelScript = PanelScript{};
  gPanelScript.answer = NSModalResponseOK;
  gPanelScript.chosen = "/tmp/presets/bank.fxb";
  mEditor->AskForFile(&file, 0, &folder, "fxp fxb");
  EXPECT_EQ(gPanelScript.folder, desktop);  // the stored "~/Desktop" reaches the panel expanded
  EXPECT_FALSE(gPanelScript.save);
  EXPECT_EQ(gPanelScript.openTypes, (std::vector<std::string>{"fxp", "fxb"}));
  EXPECT_STREQ(file.Get(), "/tmp/presets/bank.fxb");
  EXPECT_STREQ(folder.Get(), "/tmp/presets/");
  CocoaModal() = saved;
}

TEST_F(CocoaEditor, WebPagesWithoutAUrlAreNotOpened)
{
  EXPECT_FALSE(mEditor->OpenWebPage("http://bad host name/", "", "", ""));
  EXPECT_FALSE(mEditor->OpenWebPage(nullptr, "", "", ""));
  EXPECT_FALSE(mEditor->AskForColor(nullptr, ""));
}

TEST_F(CocoaEditor, BundleImagesAreFoundByBaseNameInTheModulesBundle)
{
  const char* id = "com.Quorla.vst3.QuorlaOrvane";
  EXPECT_EQ(IGraphicsMac::LoadBundleImage(id, "resources/img/bg.png"), nullptr);  // not registered yet

  const std::string path = QO_MODULE_BUNDLE;
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const uint8_t*>(path.data()),
                                                         static_cast<CFIndex>(path.size()), true);
  CFBundleRef bundle = CFBundleCreate(nullptr, url);
  CFRelease(url);
  ASSERT_NE(bundle, nullptr);

  std::unique_ptr<RasterIBitmap> background(IGraphicsMac::LoadBundleImage(id, "resources/img/bg.png"));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->getWidth(), 700);
  EXPECT_EQ(background->getHeight(), 368);
  std::unique_ptr<RasterIBitmap> knob(IGraphicsMac::LoadBundleImage(id, "gold-dark-grey.PNG"));
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->getHeight(), 8192);
  for (const char* name : {"resources/img/bg.jpg", "resources/img/bg", "resources/img/missing.png"})
    EXPECT_EQ(IGraphicsMac::LoadBundleImage(id, name), nullptr) << name;
  EXPECT_EQ(IGraphicsMac::LoadBundleImage("com.Quorla.vst3.Other", "bg.png"), nullptr);

  // The editor's own loader ignores the number and reads the bundle of its identifier.
  mEditor->SetBundleId(id);
  std::unique_ptr<RasterIBitmap> first(mEditor->LoadPlatformBitmap(101, "resources/img/orange_on_off.png"));
  std::unique_ptr<RasterIBitmap> second(mEditor->LoadPlatformBitmap(999, "resources/img/orange_on_off.png"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->getHeight(), 128);
  EXPECT_EQ(second->getHeight(), 128);
  EXPECT_EQ(0, std::memcmp(first->getBits(), second->getBits(), size_t(first->getRowSpan()) * 128 * 4));

  CoreString folder;
  mEditor->GetPluginFolder(&folder);
  const std::string bundlePath = [[(NSBundle*)bundle bundlePath] UTF8String];
  EXPECT_EQ(std::string(folder.Get()), bundlePath.substr(0, bundlePath.rfind('/') + 1));
  CFRelease(bundle);
}

TEST_F(CocoaEditor, AWindowReferenceIsOpenedInAChildWindowAndLetGoOnClose)
{
  // Without a window there is nothing to open in.
  mEditor->OpenEditorInWindowRef(nullptr);
  EXPECT_FALSE(mEditor->IsEditorOpen());
  EXPECT_EQ(mEditor->HostWindow(), nullptr);

  NSWindow* host = [[NSWindow alloc] initWithContentRect:NSMakeRect(0, 0, kWidth + 101, kHeight)
                                               styleMask:NSWindowStyleMaskBorderless
                                                 backing:NSBackingStoreBuffered
                                                   defer:NO];
  [host setReleasedWhenClosed:NO];
  const NSUInteger held = [host retainCount];
  mEditor->OpenEditorInWindowRef(host);
  EXPECT_EQ(mEditor->HostWindow(), host);
  ASSERT_TRUE(mEditor->IsEditorOpen());
  NSWindow* child = [[[host childWindows] objectAtIndex:0] retain];
  EXPECT_TRUE([child isKindOfClass:[CustomCocoaWindow class]]);
  EXPECT_TRUE([child canBecomeKeyWindow]);
  EXPECT_EQ([child frame].origin.x, [host frame].origin.x + 50);  // centred: floor(101 / 2)
  EXPECT_EQ([static_cast<NSView*>(mEditor->GetNativeView()) superview], [child contentView]);

  mEditor->CloseEditorInWindowRef();
  EXPECT_EQ(mEditor->HostWindow(), nullptr);
  EXPECT_FALSE(mEditor->IsEditorOpen());
  EXPECT_EQ([[host childWindows] count], 0u);
  EXPECT_EQ([host retainCount], held);
  mEditor->CloseEditorInWindowRef();  // nothing is left to close
  EXPECT_EQ([host retainCount], held);
  [child release];
  [host release];
}

}  // namespace

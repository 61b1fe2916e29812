#include "mac/IGraphicsCocoa.h"

#include "core/IParam.h"
#include "graphics/IControl.h"
#include "graphics/IPopupMenu.h"
#include "mac/IGraphicsMac.h"
#include "mac/MacEditorRules.h"
#include "platform/gdi/gdi.h"

// sel_isEqual: AppKit's headers do not bring it in on macOS.
#include <objc/runtime.h>

#include <cstring>
#include <vector>

namespace {
NSRect NSRectOf(const MacViewRect& r)
{
  return NSMakeRect(r.mX, r.mY, r.mWidth, r.mHeight);
}

MacViewRect MacRectOf(NSRect r)
{
  return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

NSColor* ColorOf(const IColor& c)
{
  return [NSColor colorWithCalibratedRed:c.mR / 255.0 green:c.mG / 255.0 blue:c.mB / 255.0 alpha:c.mA / 255.0];
}

// GNUstep fires a timer added for the common modes in none of them, so it is
// added to each mode in which the editor must go on redrawing.
void AddToEditorRunLoopModes(NSTimer* timer)
{
  NSString* const modes[] = {NSDefaultRunLoopMode, NSModalPanelRunLoopMode, NSEventTrackingRunLoopMode};
  NSRunLoop* loop = [NSRunLoop currentRunLoop];
  for (NSString* mode : modes) [loop addTimer:timer forMode:mode];
}
}  // namespace

NSString* CocoaStringOf(const char* text)
{
  if (!text) return @"";
  NSString* utf8 = [NSString stringWithUTF8String:text];
  if (utf8) return utf8;
  // Each byte is the character the editor draws for it, so the menu and the
  // editor show the same name.
  const size_t length = std::strlen(text);
  std::vector<unichar> characters(length);
  for (size_t i = 0; i < length; ++i)
    characters[i] = static_cast<unichar>(QoGdiCharacterOf(static_cast<unsigned char>(text[i])));
  return [NSString stringWithCharacters:characters.data() length:length];
}

@implementation IGraphicsCocoa

- (id)init
{
  self = [super init];
  if (self)
  {
    mGraphics = nullptr;
    mTimer = nil;
    mPrevX = 0;
    mPrevY = 0;
  }
  return self;
}

- (id)initWithIGraphics:(IGraphicsMac*)graphics
{
  mGraphics = graphics;
  self = [super initWithFrame:NSMakeRect(0, 0, graphics->EditorWidth(), graphics->EditorHeight())];
  if (!self) return nil;
  mTimer = [NSTimer timerWithTimeInterval:TimerIntervalOf(graphics->FrameRate())
                                   target:self
                                 selector:@selector(onTimer:)
                                 userInfo:nil
                                  repeats:YES];
  AddToEditorRunLoopModes(mTimer);
  return self;
}

- (BOOL)isOpaque
{
  return mGraphics ? YES : NO;
}

- (BOOL)acceptsFirstResponder
{
  return YES;
}

- (BOOL)acceptsFirstMouse:(NSEvent*)event
{
  return YES;
}

- (void)viewDidMoveToWindow
{
  NSWindow* window = [self window];
  if (!window) return;
  [window makeFirstResponder:self];
  [window setAcceptsMouseMovedEvents:YES];
}

- (void)drawRect:(NSRect)rect
{
  if (!mGraphics) return;
  IRECT region = RegionOfDrawRect(MacRectOf(rect), mGraphics->EditorHeight());
  mGraphics->RenderRegion(&region);
}

- (void)onTimer:(NSTimer*)timer
{
  if (timer != mTimer || !mGraphics) return;
  IRECT dirty;
  if (mGraphics->CollectDirtyRect(&dirty))
    [self setNeedsDisplayInRect:NSRectOf(ViewRectOf(dirty, mGraphics->EditorHeight()))];
}

- (void)getMouseXY:(NSEvent*)event x:(int*)x y:(int*)y
{
  if (!mGraphics) return;
  const NSPoint p = [self convertPoint:[event locationInWindow] fromView:nil];
  int32_t ex = 0, ey = 0;
  EditorPointOf(p.x, p.y, mGraphics->EditorHeight(), &ex, &ey);
  *x = mPrevX = ex;
  *y = mPrevY = ey;
}

- (void)mouseDown:(NSEvent*)event
{
  if (!mGraphics) return;
  int x = 0, y = 0;
  [self getMouseXY:event x:&x y:&y];
  IMouseKeys keys = MouseKeysOf([event modifierFlags], false);
  if ([event clickCount] > 1)
    mGraphics->MouseDoubleClicked(x, y, &keys);
  else
    mGraphics->MousePressed(x, y, &keys);
}

- (void)mouseUp:(NSEvent*)event
{
  if (!mGraphics) return;
  int x = 0, y = 0;
  [self getMouseXY:event x:&x y:&y];
  IMouseKeys keys = MouseKeysOf([event modifierFlags], false);
  mGraphics->MouseReleased(x, y, &keys);
}

- (void)mouseDragged:(NSEvent*)event
{
  if (!mGraphics) return;
  int x = 0, y = 0;
  [self getMouseXY:event x:&x y:&y];
  IMouseKeys keys = MouseKeysOf([event modifierFlags], false);
  if (!mTextFieldView) mGraphics->MouseDragged(x, y, &keys);
}

- (void)rightMouseDown:(NSEvent*)event
{
  if (!mGraphics) return;
  int x = 0, y = 0;
  [self getMouseXY:event x:&x y:&y];
  IMouseKeys keys = MouseKeysOf([event modifierFlags], true);
  mGraphics->MousePressed(x, y, &keys);
}

- (void)rightMouseUp:(NSEvent*)event
{
  if (!mGraphics) return;
  int x = 0, y = 0;
  [self getMouseXY:event x:&x y:&y];
  IMouseKeys keys = MouseKeysOf([event modifierFlags], true);
  mGraphics->MouseReleased(x, y, &keys);
}

- (void)rightMouseDragged:(NSEvent*)event
{
  if (!mGraphics) return;
  int x = 0, y = 0;
  [self getMouseXY:event x:&x y:&y];
  IMouseKeys keys = MouseKeysOf([event modifierFlags], true);
  if (!mTextFieldView) mGraphics->MouseDragged(x, y, &keys);
}

- (void)mouseMoved:(NSEvent*)event
{
  if (!mGraphics) return;
  int x = 0, y = 0;
  [self getMouseXY:event x:&x y:&y];
  IMouseKeys keys = MouseKeysOf([event modifierFlags], false);
  mGraphics->MouseHovered(x, y, &keys);
}

- (void)keyDown:(NSEvent*)event
{
  // A closed editor takes no keys.
  if (!mGraphics) return;
  NSString* characters = [event charactersIgnoringModifiers];
  const NSUInteger count = [characters length];
  std::vector<char16_t> units(count);
  for (NSUInteger i = 0; i < count; ++i) units[i] = [characters characterAtIndex:i];
  const int32_t key = EditorKeyOfEvent([event keyCode], units.data(), units.size());
  if (key == kMacKeyDropped) return;
  if (key == kMacKeyPassed || !mGraphics->KeyPressed(mPrevX, mPrevY, key)) [[self nextResponder] keyDown:event];
}

- (void)scrollWheel:(NSEvent*)event
{
  if (!mGraphics) return;
  if (mTextFieldView) [self endUserInput];
  int x = 0, y = 0;
  [self getMouseXY:event x:&x y:&y];
  IMouseKeys keys = MouseKeysOf([event modifierFlags], false);
  mGraphics->WheelTurned(x, y, &keys, WheelDeltaOf([event deltaY]));
}

- (void)killTimer
{
  [mTimer invalidate];
  mTimer = nil;
}

- (void)removeFromSuperview
{
  // GNUstep also calls this on a view it is about to add to a parent: nothing is removed then.
  if (![self superview]) return [super removeFromSuperview];
  // Closing the editor lets go of its reference, which may be the last but the parent's.
  [self retain];
  if (mTextFieldView) [self endUserInput];
  if (IGraphicsMac* graphics = mGraphics)
  {
    mGraphics = nullptr;
    graphics->CloseEditor();
  }
  [super removeFromSuperview];
  [self release];
}

- (void)controlTextDidEndEditing:(NSNotification*)notification
{
  // The field can end its editing after the editor closed.
  if (!mGraphics || !mTextFieldView) return;
  const char* text = [[mTextFieldView stringValue] UTF8String];
  if (mEdParam)
    mGraphics->ApplyTextEntryResult(mEdControl, mEdParam, text);
  else
    mEdControl->TakeTextFromEntry(text);
  [self endUserInput];
  [self setNeedsDisplay:YES];
}

- (BOOL)control:(NSControl*)control textView:(NSTextView*)textView doCommandBySelector:(SEL)command
{
  if (!sel_isEqual(command, @selector(cancelOperation:))) return NO;
  [self endUserInput];
  return YES;
}

- (IPopupMenu*)createIPopupMenu:(IPopupMenu*)menu:(NSRect)rect
{
  IGraphicsMenuRcvr* receiver = [[[IGraphicsMenuRcvr alloc] initWithFrame:rect] autorelease];
  IGraphicsNSMenu* nativeMenu = [[[IGraphicsNSMenu alloc] initWithIPopupMenuAndReciever:(menu):(receiver)] autorelease];
  NSWindow* window = [self window];
  const MacViewPoint anchor = MenuAnchorOf(MacRectOf(rect));
  // Window coordinates are points, as the event's location is read: never scaled to pixels.
  const NSPoint at = [self convertPoint:NSMakePoint(anchor.mX, anchor.mY) toView:nil];
  NSEvent* event = [NSEvent otherEventWithType:NSEventTypeApplicationDefined
                                      location:at
                                 modifierFlags:15
                                     timestamp:0
                                  windowNumber:[window windowNumber]
                                       context:[NSGraphicsContext currentContext]
                                       subtype:0
                                         data1:0
                                         data2:0];
  CocoaModal().mShowContextMenu(nativeMenu, event, receiver);

  NSMenuItem* chosen = [receiver MenuItem];
  NSMenu* holder = [chosen menu];
  if (!chosen || ![holder isKindOfClass:[IGraphicsNSMenu class]]) return nullptr;
  IPopupMenu* picked = [(IGraphicsNSMenu*)holder AssociatedIPopupMenu];
  const NSInteger index = [holder indexOfItem:chosen];
  if (!picked || index < 0) return nullptr;
  picked->SetPickedIndex(static_cast<int32_t>(index));
  return picked;
}

- (void)createTextEntry:(IControl*)control:(IParam*)param:(IText*)text:(const char*)initial:(NSRect)rect
{
  if (!control || mTextFieldView) return;
  mTextFieldView = [[NSTextField alloc] initWithFrame:rect];
  NSString* face = CocoaStringOf(text->mFaceName);
  NSFont* font = [NSFont fontWithName:face size:static_cast<int>(text->mPointSize * 0.9)];
  if (font) [mTextFieldView setFont:font];
  switch (text->mAlignment)
  {
    case 0: [mTextFieldView setAlignment:NSTextAlignmentLeft]; break;
    case 1: [mTextFieldView setAlignment:NSTextAlignmentCenter]; break;
    case 2: [mTextFieldView setAlignment:NSTextAlignmentRight]; break;
    default: break;
  }
  if (param)
  {
    CocoaFormatter* formatter = [[[CocoaFormatter alloc] init] autorelease];
    NSString* accepted = CocoaStringOf(EntryCharactersOf(param->mParamType));
    [formatter setAcceptableCharacterSet:[NSCharacterSet characterSetWithCharactersInString:accepted]];
    [formatter setMaximumLength:control->EntryMaxChars()];
    [mTextFieldView setFormatter:formatter];
  }
  [[mTextFieldView cell] setLineBreakMode:NSLineBreakByTruncatingTail];
  [mTextFieldView setAllowsEditingTextAttributes:NO];
  [mTextFieldView setTextColor:ColorOf(text->mEntryInk)];
  [mTextFieldView setBackgroundColor:ColorOf(text->mEntryPaper)];
  [mTextFieldView setStringValue:CocoaStringOf(initial)];
  [mTextFieldView setBordered:NO];
  [mTextFieldView setFocusRingType:NSFocusRingTypeNone];
  [mTextFieldView setDelegate:(id)self];
  [self addSubview:mTextFieldView];
  NSWindow* window = [self window];
  [window makeKeyAndOrderFront:nil];
  [window makeFirstResponder:mTextFieldView];
  mEdParam = param;
  mEdControl = control;
}

- (void)endUserInput
{
  NSTextField* field = mTextFieldView;
  mTextFieldView = nil;
  mEdControl = nullptr;
  mEdParam = nullptr;
  if (!field) return;
  [field setDelegate:nil];
  [field removeFromSuperview];
  // Editing may end inside the field's own call, which goes on with the field.
  [field autorelease];
  [[self window] makeFirstResponder:self];
}

- (NSString*)view:(NSView*)view stringForToolTip:(NSToolTipTag)tag point:(NSPoint)point userData:(void*)data
{
  if (!mGraphics) return @"";
  const int32_t hover = mGraphics->HoverControl();
  IControl* control = hover >= 0 ? mGraphics->GetControl(hover) : nullptr;
  const char* tip = control ? control->TooltipText() : nullptr;
  return CocoaStringOf(tip);
}

- (void)registerToolTip:(IRECT*)rect
{
  if (!mGraphics) return;
  [self addToolTipRect:NSRectOf(ViewRectOf(*rect, mGraphics->EditorHeight())) owner:self userData:nil];
}

- (IGraphicsMac*)graphics
{
  return mGraphics;
}

- (void)forgetGraphics
{
  mGraphics = nullptr;
}

- (NSTimer*)timer
{
  return mTimer;
}

- (NSTextField*)textField
{
  return mTextFieldView;
}

@end

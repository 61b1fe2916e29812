#pragma once

// The Cocoa classes of the editor: the view, the native popup menu and the
// view it is shown for, the text-entry formatter and the borderless window.

#import <AppKit/AppKit.h>

#include "mac/CocoaClassNames.h"

class IControl;
class IGraphicsMac;
class IParam;
class IPopupMenu;
struct IRECT;
struct IText;

@interface IGraphicsCocoa : NSView {
  NSTimer* mTimer;
  NSTextField* mTextFieldView;
  IControl* mEdControl;
  IParam* mEdParam;
  int mPrevX;
  int mPrevY;
  IGraphicsMac* mGraphics;
}
- (id)init;
// Starts the redraw timer at the editor's frame rate.
- (id)initWithIGraphics:(IGraphicsMac*)graphics;
- (BOOL)isOpaque;
- (BOOL)acceptsFirstResponder;
- (BOOL)acceptsFirstMouse:(NSEvent*)event;
- (void)viewDidMoveToWindow;
- (void)drawRect:(NSRect)rect;
- (void)onTimer:(NSTimer*)timer;
- (void)getMouseXY:(NSEvent*)event x:(int*)x y:(int*)y;
- (void)mouseDown:(NSEvent*)event;
- (void)mouseUp:(NSEvent*)event;
- (void)mouseDragged:(NSEvent*)event;
- (void)rightMouseDown:(NSEvent*)event;
- (void)rightMouseUp:(NSEvent*)event;
- (void)rightMouseDragged:(NSEvent*)event;
- (void)mouseMoved:(NSEvent*)event;
- (void)keyDown:(NSEvent*)event;
- (void)scrollWheel:(NSEvent*)event;
- (void)killTimer;
- (void)removeFromSuperview;
- (void)controlTextDidEndEditing:(NSNotification*)notification;
// The field's commands: cancelling (Escape) drops the entry; the field handles the others.
- (BOOL)control:(NSControl*)control textView:(NSTextView*)textView doCommandBySelector:(SEL)command;
// The chosen menu with its picked index, or nil.
- (IPopupMenu*)createIPopupMenu:(IPopupMenu*)menu:(NSRect)rect;
- (void)createTextEntry:(IControl*)control:(IParam*)param:(IText*)text:(const char*)initial:(NSRect)rect;
// Removes the text entry without applying it.
- (void)endUserInput;
- (NSString*)view:(NSView*)view stringForToolTip:(NSToolTipTag)tag point:(NSPoint)point userData:(void*)data;
- (void)registerToolTip:(IRECT*)rect;

- (IGraphicsMac*)graphics;
// The editor closes: the view no longer reaches it.
- (void)forgetGraphics;
- (NSTimer*)timer;
- (NSTextField*)textField;
@end

@interface IGraphicsNSMenu : NSMenu {
  IPopupMenu* mIPopupMenu;
}
- (id)initWithIPopupMenuAndReciever:(IPopupMenu*)menu:(NSView*)receiver;
- (IPopupMenu*)AssociatedIPopupMenu;
@end

@interface IGraphicsMenuRcvr : NSView {
  NSMenuItem* nsMenuItem;
}
- (NSMenuItem*)MenuItem;
- (void)OnMenuSelection:(id)sender;
@end

@interface CocoaFormatter : NSFormatter {
  NSCharacterSet* filterCharacterSet;
  int maxLength;
  int maxValue;
}
- (void)setAcceptableCharacterSet:(NSCharacterSet*)characterSet;
- (void)setMaximumLength:(int)length;
- (void)setMaximumValue:(int)value;
- (NSCharacterSet*)acceptableCharacterSet;
- (int)maximumLength;
@end

@interface CustomCocoaWindow : NSWindow
- (BOOL)canBecomeKeyWindow;
@end

// The editor's text as a string, never nil: UTF-8, or where the bytes are not
// UTF-8 (names from host state and program files), Windows-1252 as the editor
// draws it (QoGdiCharacterOf); null is empty.
NSString* CocoaStringOf(const char* text);

// The modal steps of the editor, which tests replace.
struct CocoaModalSteps
{
  // Shows a context menu and returns once it closes.
  void (*mShowContextMenu)(NSMenu* menu, NSEvent* event, NSView* view);
  // Runs a file panel (types: those of an open panel, nil for a save panel); the
  // panel's answer, with the chosen path in *chosen when it is OK.
  NSInteger (*mRunFilePanel)(NSSavePanel* panel, NSString* folder, NSString* name, NSArray* types, NSString** chosen);
};
CocoaModalSteps& CocoaModal();

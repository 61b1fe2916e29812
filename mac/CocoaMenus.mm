#include "mac/IGraphicsCocoa.h"

#include "graphics/IPopupMenu.h"
#include "mac/MacEditorRules.h"

#include <vector>

@implementation IGraphicsNSMenu

- (id)initWithIPopupMenuAndReciever:(IPopupMenu*)menu:(NSView*)receiver
{
  self = [super initWithTitle:@""];
  if (!self) return nil;
  [self setAutoenablesItems:NO];
  for (int32_t i = 0; i < menu->ItemCount(); ++i)
  {
    const IPopupMenuItem* item = menu->ItemAt(i);
    CoreString text;
    menu->FormatItemText(i, &text);
    NSMutableString* title = [NSMutableString stringWithString:CocoaStringOf(text.Get())];
    const MacMenuItemLook look = MenuItemLookOf(*item);
    switch (look.mKind)
    {
      case MacMenuItemLook::Submenu: {
        NSMenuItem* holder = [self addItemWithTitle:title action:NULL keyEquivalent:@""];
        IGraphicsNSMenu* submenu = [[IGraphicsNSMenu alloc] initWithIPopupMenuAndReciever:(item->ChildMenu()
                                                                                           ):(receiver)];
        [holder setSubmenu:submenu];
        [submenu release];
        break;
      }
      case MacMenuItemLook::Separator: [self addItem:[NSMenuItem separatorItem]]; break;
      case MacMenuItemLook::Action: {
        NSMenuItem* entry = [self addItemWithTitle:title action:@selector(OnMenuSelection:) keyEquivalent:@""];
        // The items are shown for the receiver, which records the choice.
        [entry setTarget:(receiver)];
        if (look.mIndented) [entry setIndentationLevel:1];
        [entry setState:look.mChecked ? NSControlStateValueOn : NSControlStateValueOff];
        [entry setEnabled:look.mEnabled];
        break;
      }
    }
  }
  mIPopupMenu = menu;
  return self;
}

- (IPopupMenu*)AssociatedIPopupMenu
{
  return mIPopupMenu;
}

@end

@implementation IGraphicsMenuRcvr

- (NSMenuItem*)MenuItem
{
  return nsMenuItem;
}

- (void)OnMenuSelection:(id)sender
{
  nsMenuItem = sender;
}

@end

namespace {
bool IsInCharacterSet(char16_t c, const void* set)
{
  return [(NSCharacterSet*)set characterIsMember:c];
}
}  // namespace

@implementation CocoaFormatter

- (void)dealloc
{
  [filterCharacterSet release];
  [super dealloc];
}

- (BOOL)isPartialStringValid:(NSString*)partialString
            newEditingString:(NSString**)newString
            errorDescription:(NSString**)error
{
  const NSUInteger count = [partialString length];
  std::vector<char16_t> units(count);
  for (NSUInteger i = 0; i < count; ++i) units[i] = [partialString characterAtIndex:i];
  return EntryTextAccepted(units.data(), units.size(), filterCharacterSet ? IsInCharacterSet : nullptr,
                           filterCharacterSet, maxLength, maxValue)
           ? YES
           : NO;
}

- (void)setAcceptableCharacterSet:(NSCharacterSet*)characterSet
{
  [characterSet retain];
  [filterCharacterSet release];
  filterCharacterSet = characterSet;
}

- (void)setMaximumLength:(int)length
{
  maxLength = length;
}

- (void)setMaximumValue:(int)value
{
  maxValue = value;
}

- (NSCharacterSet*)acceptableCharacterSet
{
  return filterCharacterSet;
}

- (int)maximumLength
{
  return maxLength;
}

- (NSString*)stringForObjectValue:(id)object
{
  return [object isKindOfClass:[NSString class]] ? (NSString*)object : nil;
}

- (BOOL)getObjectValue:(id*)object forString:(NSString*)string errorDescription:(NSString**)error
{
  if (object && string) *object = [NSString stringWithString:string];
  return YES;
}

@end

@implementation CustomCocoaWindow

- (BOOL)canBecomeKeyWindow
{
  return YES;
}

@end

namespace {
void ShowContextMenu(NSMenu* menu, NSEvent* event, NSView* view)
{
  [NSMenu popUpContextMenu:menu withEvent:event forView:view];
}

NSInteger RunFilePanel(NSSavePanel* panel, NSString* folder, NSString* name, NSArray* types, NSString** chosen)
{
  [panel setDirectoryURL:[NSURL fileURLWithPath:folder isDirectory:YES]];
  [panel setNameFieldStringValue:name];
  if (types) [panel setAllowedFileTypes:types];
  const NSInteger answer = [panel runModal];
  if (answer == NSModalResponseOK) *chosen = [[panel URL] path];
  return answer;
}
}  // namespace

CocoaModalSteps& CocoaModal()
{
  static CocoaModalSteps steps = {ShowContextMenu, RunFilePanel};
  return steps;
}

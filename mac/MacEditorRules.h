#pragma once

// The arithmetic of the Cocoa editor, free of Cocoa: the view's coordinates
// run from the bottom left, the editor's from the top left.

#include "core/IParam.h"
#include "graphics/IGraphicsTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

class IPopupMenuItem;

// A rectangle or point in view coordinates.
struct MacViewRect
{
  double mX;
  double mY;
  double mWidth;
  double mHeight;
};
struct MacViewPoint
{
  double mX;
  double mY;
};

// Modifier flags of an event.
constexpr uint64_t kMacShiftKey = 1u << 17;
constexpr uint64_t kMacControlKey = 1u << 18;
constexpr uint64_t kMacOptionKey = 1u << 19;
constexpr uint64_t kMacCommandKey = 1u << 20;

// The view rectangle of r: one pixel wider and higher, reaching one pixel below it.
MacViewRect ViewRectOf(const IRECT& r, int32_t editorHeight);
// The region drawRect: asks for, each coordinate truncated on its own.
IRECT RegionOfDrawRect(const MacViewRect& r, int32_t editorHeight);
// The editor pixel of a point in the view; the offsets of 2 and 3 are the view's own.
void EditorPointOf(double viewX, double viewY, int32_t editorHeight, int32_t* x, int32_t* y);
// Command turns a left-button event into a right-button one as well.
IMouseKeys MouseKeysOf(uint64_t modifierFlags, bool rightButtonEvent);

// What keyDown: does with a key.
constexpr int32_t kMacKeyDropped = -2;  // not one character: ignored
constexpr int32_t kMacKeyPassed = -1;   // no editor key: to the next responder
// The EditorKey of a key event from its key code and its characters without
// modifiers (UTF-16 units), or one of the two values above.
int32_t EditorKeyOfEvent(uint16_t keyCode, const char16_t* characters, size_t count);

// The wheel's delta: the vertical scroll amount truncated toward zero.
int32_t WheelDeltaOf(double deltaY);
// Seconds between two timer ticks.
double TimerIntervalOf(int32_t frameRate);

// Pixel doubling for screens with more than 1.9 device pixels per point.
bool UsesPixelDoubling(double devicePixelsPerPoint);
// Row length in pixels of the doubled image: 2 x width rounded up to a multiple of 4.
int32_t DoubledRowLength(int32_t width);
// Bytes the doubling buffer takes: room for the doubled rows and for aligning its start to 32 bytes.
size_t DoublingBufferBytes(int32_t width, int32_t height);
// Every source pixel becomes a 2 x 2 block; spans in pixels.
void DoublePixels(const uint32_t* source, int32_t width, int32_t height, int32_t sourceSpan, uint32_t* doubled,
                  int32_t doubledSpan);

// The system version a failed version query stands for (10.4.0).
constexpr int32_t kMacFallbackSystemVersion = 0x1040;
// 10.7 and later draw in the system profile's colour space, earlier systems in device RGB.
bool UsesSystemColorProfile(int32_t systemVersion);

// Buttons of an alert type (null where there is none; a null default is the system's OK).
struct MacAlertButtons
{
  const char* mDefault;
  const char* mAlternate;
  const char* mOther;
};
MacAlertButtons AlertButtonsOf(int32_t type);
// The answer for the button that closed an alert, in the Windows codes: OK 1,
// Cancel 2, Yes 6, No 7; 0 for anything else.
int32_t AlertAnswerOf(int32_t type, uint64_t response);

// An image name is found by its last path component without extension, and
// only when the text after its last '.' (or the whole name without one) is png.
bool IsPngImageName(const char* fileName);
std::string ImageBaseName(const char* fileName);

// How an IPopupMenu item appears in a native menu.
struct MacMenuItemLook
{
  enum Kind
  {
    Submenu,
    Separator,
    Action,
  } mKind;
  bool mIndented;
  bool mChecked;
  bool mEnabled;
};
MacMenuItemLook MenuItemLookOf(const IPopupMenuItem& item);
// Where a popup menu for the view rectangle r opens: 4 points below its bottom edge.
MacViewPoint MenuAnchorOf(const MacViewRect& r);

// The characters a parameter's text entry accepts; empty accepts none.
const char* EntryCharactersOf(ParamType type);
// The value [NSString intValue] reads: optional blanks and sign, then digits.
int64_t LeadingIntegerOf(const char16_t* text, size_t count);
// The formatter's rule; isMember is null when any character is accepted, and
// a maximum of 0 is no limit.
bool EntryTextAccepted(const char16_t* text, size_t count, bool (*isMember)(char16_t c, const void* set),
                       const void* set, int32_t maxLength, int32_t maxValue);

// The folder a file panel opens in when the caller gives none.
constexpr const char* kMacDefaultPanelFolder = "~/Desktop";

/*
 * Plain functions for the Cocoa editor: view rectangles and points flipped between the view's
 * bottom-left origin and the editor's top-left one, mouse and key translation, pixel doubling for
 * dense screens, alert buttons and answers in Windows codes, PNG name matching, native menu item
 * looks and the text-entry filter. None of them keeps state between calls, so the Cocoa classes
 * may call them in any order.
 */
#include "mac/MacEditorRules.h"

#include "graphics/IPopupMenu.h"

#include <cstring>

namespace {
// Key codes of the keyboard's space and arrow keys.
constexpr uint16_t kSpaceKeyCode = 49;
constexpr uint16_t kLeftArrowKeyCode = 123;
constexpr uint16_t kRightArrowKeyCode = 124;
constexpr uint16_t kDownArrowKeyCode = 125;
constexpr uint16_t kUpArrowKeyCode = 126;

// Alert responses.
constexpr uint64_t kDefaultResponse = 0;
constexpr uint64_t kAlternateResponse = 1;
constexpr uint64_t kOtherResponse = 2;
constexpr uint64_t kResponseMask = 3;

// Alert types and answers, as Windows numbers them.
constexpr int32_t kAlertOkCancel = 1;
constexpr int32_t kAlertYesNoCancel = 3;
constexpr int32_t kAlertYesNo = 4;
constexpr int32_t kAnswerOk = 1;
constexpr int32_t kAnswerCancel = 2;
constexpr int32_t kAnswerYes = 6;
constexpr int32_t kAnswerNo = 7;
}  // namespace

MacViewRect ViewRectOf(const IRECT& r, int32_t editorHeight)
{
  // With an editor 100 pixels high, a bottom edge at 40 gives a view y of 100 - 40 - 1 = 59.
  return {static_cast<double>(r.mLeft), static_cast<double>(editorHeight - r.mBottom - 1),
          static_cast<double>(r.Width() + 1), static_cast<double>(r.Height() + 1)};
}

IRECT RegionOfDrawRect(const MacViewRect& r, int32_t editorHeight)
{
  const int32_t x = TruncateToInt32(r.mX);
  const int32_t y = TruncateToInt32(r.mY);
  // A view rectangle at y 10 and 20 high, in an editor 100 high, gives top 70 and bottom 90;
  // fractional origins and sizes each lose their fraction separately.
  return IRECT(x, editorHeight - y - TruncateToInt32(r.mHeight), x + TruncateToInt32(r.mWidth), editorHeight - y);
}

void EditorPointOf(double viewX, double viewY, int32_t editorHeight, int32_t* x, int32_t* y)
{
  *x = TruncateToInt32(viewX) - 2;
  *y = editorHeight - TruncateToInt32(viewY) - 3;
}

IMouseKeys MouseKeysOf(uint64_t modifierFlags, bool rightButtonEvent)
{
  const bool command = (modifierFlags & kMacCommandKey) != 0;
  // A right-button event never reports the left button; Command adds the right one to a
  // left-button event without clearing the left.
  return IMouseKeys(!rightButtonEvent, rightButtonEvent || command, (modifierFlags & kMacShiftKey) != 0,
                    (modifierFlags & kMacControlKey) != 0, (modifierFlags & kMacOptionKey) != 0);
}

int32_t EditorKeyOfEvent(uint16_t keyCode, const char16_t* characters, size_t count)
{
  // This test comes before the key codes, so space or an arrow whose event carries other than one
  // character is dropped too.
  if (count != 1) return kMacKeyDropped;
  switch (keyCode)
  {
    case kSpaceKeyCode: return EditorKeySpace;
    case kUpArrowKeyCode: return EditorKeyUp;
    case kDownArrowKeyCode: return EditorKeyDown;
    case kLeftArrowKeyCode: return EditorKeyLeft;
    case kRightArrowKeyCode: return EditorKeyRight;
    default: break;
  }
  const char16_t c = characters[0];
  // '0' (48) becomes 5 and '9' becomes 14; 'A' (65) and 'a' (97) both become 15, and 'Z' and 'z'
  // both become 40, so case never changes the key.
  if (c >= u'0' && c <= u'9') return c - 43;
  if (c >= u'A' && c <= u'Z') return c - 50;
  if (c >= u'a' && c <= u'z') return c - 82;
  return kMacKeyPassed;
}

int32_t WheelDeltaOf(double deltaY)
{
  return TruncateToInt32(deltaY);
}

double TimerIntervalOf(int32_t frameRate)
{
  // A frame rate of 60 gives ticks about 0.0167 seconds apart.
  return 1.0 / frameRate;
}

bool UsesPixelDoubling(double devicePixelsPerPoint)
{
  return devicePixelsPerPoint > 1.9;
}

int32_t DoubledRowLength(int32_t width)
{
  // Width 5 gives (10 + 3) & ~3 = 12, and width 6 gives (12 + 3) & ~3 = 12.
  return (2 * width + 3) & ~3;
}

size_t DoublingBufferBytes(int32_t width, int32_t height)
{
  // Twice the height in rows of the doubled row length, at 4 bytes a pixel, is height x row length
  // x 8; width 5 and height 3 give 3 x 12 x 8 + 32 = 320 bytes.
  return static_cast<size_t>(height) * static_cast<size_t>(DoubledRowLength(width)) * 8u + 32u;
}

void DoublePixels(const uint32_t* source, int32_t width, int32_t height, int32_t sourceSpan, uint32_t* doubled,
                  int32_t doubledSpan)
{
  for (int32_t y = 0; y < height; ++y)
  {
    const uint32_t* in = source + static_cast<ptrdiff_t>(y) * sourceSpan;
    uint32_t* top = doubled + static_cast<ptrdiff_t>(2 * y) * doubledSpan;
    uint32_t* bottom = top + doubledSpan;
    for (int32_t x = 0; x < width; ++x)
    {
      // Source row y fills rows 2y and 2y + 1, so doubledSpan must be at least 2 x width and the
      // buffer must hold 2 x height rows.
      top[2 * x] = top[2 * x + 1] = bottom[2 * x] = bottom[2 * x + 1] = in[x];
    }
  }
}

bool UsesSystemColorProfile(int32_t systemVersion)
{
  return systemVersion > 0x106F;
}

MacAlertButtons AlertButtonsOf(int32_t type)
{
  switch (type)
  {
    case kAlertYesNo: return {"Yes", "No", nullptr};
    case kAlertYesNoCancel: return {"Yes", "No", "Cancel"};
    // The null default shows as the system's OK; an unknown type shows that button alone.
    case kAlertOkCancel: return {nullptr, "Cancel", nullptr};
    default: return {nullptr, nullptr, nullptr};
  }
}

int32_t AlertAnswerOf(int32_t type, uint64_t response)
{
  const bool asksYes = type == kAlertYesNo || type == kAlertYesNoCancel;
  switch (response & kResponseMask)
  {
    // For Yes/No/Cancel, the three responses answer 6, 7 and 2; only the low two bits of the
    // response are read.
    case kDefaultResponse: return asksYes ? kAnswerYes : kAnswerOk;
    case kAlternateResponse:
      if (asksYes) return kAnswerNo;
      return type == kAlertOkCancel ? kAnswerCancel : 0;
    case kOtherResponse: return type == kAlertYesNoCancel ? kAnswerCancel : 0;
    default: return 0;
  }
}

bool IsPngImageName(const char* fileName)
{
  const char* dot = std::strrchr(fileName, '.');
  // Matching ignores ASCII case: "knob.PNG" passes, "knob.pngx" fails, and a name with no dot
  // passes only when it is "png" itself.
  const char* extension = dot ? dot + 1 : fileName;
  if (std::strlen(extension) != 3) return false;
  const char want[] = "png";
  for (int i = 0; i < 3; ++i)
  {
    const char c = extension[i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != want[i]) return false;
  }
  return true;
}

std::string ImageBaseName(const char* fileName)
{
  const char* slash = std::strrchr(fileName, '/');
  std::string base(slash ? slash + 1 : fileName);
  const size_t dot = base.rfind('.');
  // A dot at the start stays, so ".png" keeps its whole name; "img/knob.v2.png" gives "knob.v2".
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  return base;
}

MacMenuItemLook MenuItemLookOf(const IPopupMenuItem& item)
{
  // A child menu is tested first, so such an item is a submenu, always enabled, whatever its
  // flags.
  if (item.ChildMenu()) return {MacMenuItemLook::Submenu, false, false, true};
  if (item.IsSeparator()) return {MacMenuItemLook::Separator, false, false, false};
  const int32_t flags = item.Flags();
  return {MacMenuItemLook::Action, (flags & MenuItemTitle) != 0, (flags & MenuItemChecked) != 0,
          (flags & MenuItemDisabled) == 0};
}

MacViewPoint MenuAnchorOf(const MacViewRect& r)
{
  return {r.mX, r.mY - 4.0};
}

const char* EntryCharactersOf(ParamType type)
{
  switch (type)
  {
    case DoubleParam: return "0123456789.-+";
    case BoolParam:
    case IntParam:
    case EnumParam: return "0123456789-+";
    default: return "";
  }
}

int64_t LeadingIntegerOf(const char16_t* text, size_t count)
{
  size_t i = 0;
  while (i < count && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n')) ++i;
  bool negative = false;
  if (i < count && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  // Digits past 2^40 are skipped, so a long run of digits cannot overflow and still exceeds any
  // int32 maximum.
  constexpr int64_t kLimit = int64_t(1) << 40;
  for (; i < count && text[i] >= u'0' && text[i] <= u'9'; ++i)
  {
    if (value < kLimit) value = value * 10 + (text[i] - u'0');
  }
  return negative ? -value : value;
}

bool EntryTextAccepted(const char16_t* text, size_t count, bool (*isMember)(char16_t c, const void* set),
                       const void* set, int32_t maxLength, int32_t maxValue)
{
  if (isMember)
  {
    for (size_t i = 0; i < count; ++i)
    {
      if (!isMember(text[i], set)) return false;
    }
  }
  if (maxLength > 0 && count > static_cast<size_t>(maxLength)) return false;
  // A negative or empty entry reads as at most 0 and passes any positive maximum.
  if (maxValue > 0 && LeadingIntegerOf(text, count) > maxValue) return false;
  return true;
}

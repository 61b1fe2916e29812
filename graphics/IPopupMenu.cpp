/*
 * Builds the platform-neutral popup menu: items are created here, owned by the menu's list and
 * deleted with it. Insert calls funnel into InsertItem, which takes ownership whether or not the
 * insert succeeds. Tick state is a flag bit on each item, and numbering only changes the text that
 * FormatItemText produces.
 */
#include "graphics/IPopupMenu.h"

#include <cstdio>

IPopupMenuItem::IPopupMenuItem(const char* text, int32_t flags, IPopupMenu* childMenu)
    : mLabel(text), mChildMenu(childMenu), mItemFlags(flags)
{}

void IPopupMenuItem::SetTicked(bool ticked)
{
  if (ticked)
    mItemFlags |= MenuItemChecked;
  else
    mItemFlags &= ~MenuItemChecked;
}

IPopupMenu::~IPopupMenu()
{
  // Releases each owned item, from last to first. Submenus are not deleted, because items never
  // own them.
  for (int32_t i = mItems.GetSize() - 1; i >= 0; --i) mItems.Delete(i, true);
}

const char* IPopupMenu::ItemTextAt(int32_t index) const
{
  const IPopupMenuItem* item = mItems.Get(index);
  return item ? item->Text() : "";
}

void IPopupMenu::FormatItemText(int32_t index, CoreString* out) const
{
  static const char* const kPrefixes[] = {"", "%1d: ", "%02d: ", "%03d: "};
  char prefix[24] = "";
  // Indexing kPrefixes is in range because SetNumbering admits only 0 to 3. For example, index 4
  // with style 2 gives "05: ".
  if (mNumbering > 0) std::snprintf(prefix, sizeof(prefix), kPrefixes[mNumbering], static_cast<int>(index + 1));
  out->Set(prefix);
  out->Append(ItemTextAt(index));
}

IPopupMenuItem* IPopupMenu::InsertItem(IPopupMenuItem* item, int32_t position)
{
  if (!item) return nullptr;
  // CorePtrList::Insert clamps to 0..count, which also appends for -1.
  const int32_t at = position == -1 ? mItems.GetSize() : position;
  if (!mItems.Insert(at, item))
  {
    // The item is deleted on failure, so whatever the outcome the caller never owns the item
    // again.
    delete item;
    return nullptr;
  }
  return item;
}

IPopupMenuItem* IPopupMenu::InsertText(const char* text, int32_t position, int32_t flags)
{
  return InsertItem(new IPopupMenuItem(text, flags), position);
}

IPopupMenuItem* IPopupMenu::InsertSubmenu(const char* text, int32_t position, IPopupMenu* submenu)
{
  return InsertItem(new IPopupMenuItem(text, 0, submenu), position);
}

IPopupMenuItem* IPopupMenu::AppendSubmenu(const char* text, IPopupMenu* submenu)
{
  return InsertSubmenu(text, -1, submenu);
}

IPopupMenuItem* IPopupMenu::InsertSeparator(int32_t position)
{
  return InsertItem(new IPopupMenuItem("", MenuItemSeparator), position);
}

void IPopupMenu::SetNumbering(int32_t style)
{
  // The unsigned cast turns negative styles into large values, so -1 is rejected along with 4 and
  // above.
  if (static_cast<uint32_t>(style) <= 3u) mNumbering = style;
}

bool IPopupMenu::SetItemTicked(int32_t index, bool ticked)
{
  IPopupMenuItem* item = mItems.Get(index);
  if (!item) return false;
  item->SetTicked(ticked);
  return true;
}

void IPopupMenu::TickOnly(int32_t index)
{
  // The given item is ticked and every other item cleared; an index outside the list clears them
  // all.
  for (int32_t i = 0; i < mItems.GetSize(); ++i) mItems.Get(i)->SetTicked(i == index);
}

bool IPopupMenu::IsItemTicked(int32_t index) const
{
  const IPopupMenuItem* item = mItems.Get(index);
  return item && item->IsTicked();
}

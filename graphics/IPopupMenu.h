#pragma once

#include "platform/containers/CorePtrList.h"
#include "platform/containers/CoreString.h"

#include <cstdint>

enum MenuItemFlag : int32_t
{
  MenuItemDisabled = 1,
  MenuItemTitle = 2,
  MenuItemChecked = 4,
  MenuItemSeparator = 8,
};

class IPopupMenu;

// One entry of a popup menu. A submenu is attached, never owned.
class IPopupMenuItem
{
public:
  IPopupMenuItem(const char* text, int32_t flags = 0, IPopupMenu* childMenu = nullptr);
  IPopupMenuItem(const IPopupMenuItem&) = delete;
  IPopupMenuItem& operator=(const IPopupMenuItem&) = delete;

  const char* Text() const { return mLabel.Get(); }
  IPopupMenu* ChildMenu() const { return mChildMenu; }
  int32_t Flags() const { return mItemFlags; }
  bool IsSeparator() const { return (mItemFlags & MenuItemSeparator) != 0; }
  bool IsTicked() const { return (mItemFlags & MenuItemChecked) != 0; }
  void SetTicked(bool ticked);

private:
  CoreString mLabel;
  IPopupMenu* mChildMenu;
  int32_t mItemFlags;
};

// The platform-neutral description of a popup menu; a backend shows it and
// writes the user's choice back into pickedIndex of the menu that holds it.
// A menu owns its items. It cannot be copied: two copies would delete the
// same items.
class IPopupMenu
{
public:
  IPopupMenu() = default;
  IPopupMenu(const IPopupMenu&) = delete;
  IPopupMenu& operator=(const IPopupMenu&) = delete;
  ~IPopupMenu();

  int32_t ItemCount() const { return mItems.GetSize(); }
  IPopupMenuItem* ItemAt(int32_t index) const { return mItems.Get(index); }
  // "" for an index outside the list.
  const char* ItemTextAt(int32_t index) const;
  // The item's text as a backend shows it: with the numbering prefix.
  void FormatItemText(int32_t index, CoreString* out) const;

  // Position -1 appends; any other position is clamped to 0..count.
  IPopupMenuItem* InsertItem(IPopupMenuItem* item, int32_t position);
  IPopupMenuItem* InsertText(const char* text, int32_t position, int32_t flags);
  IPopupMenuItem* InsertSubmenu(const char* text, int32_t position, IPopupMenu* submenu);
  IPopupMenuItem* AppendSubmenu(const char* text, IPopupMenu* submenu);
  IPopupMenuItem* InsertSeparator(int32_t position);

  // 0 none, 1 "%1d: ", 2 "%02d: ", 3 "%03d: "; other values are ignored.
  void SetNumbering(int32_t style);
  int32_t Numbering() const { return mNumbering; }
  int32_t PickedIndex() const { return mPickedIndex; }
  void SetPickedIndex(int32_t index) { mPickedIndex = index; }

  bool SetItemTicked(int32_t index, bool ticked);
  void TickOnly(int32_t index);
  bool IsItemTicked(int32_t index) const;

private:
  int32_t mNumbering = 0;
  int32_t mPickedIndex = -1;
  CorePtrList<IPopupMenuItem> mItems;
};

/*
 * Tests IPopupMenu's item list and IGraphicsHeadless's scripted menus. Texts reads the stored item
 * texts, while Shown runs a menu through a fresh headless editor and reads the texts as that
 * editor recorded them, with any numbering prefix applied. The menu tests cover insertion by
 * position, numbering styles, separators, ticks that leave other flags alone, and submenus
 * attached without being owned. The headless tests check that a queued path of indexes picks an
 * item, and that any pick a user could not make dismisses the menu.
 */
#include "graphics/IPopupMenu.h"
#include "headless/IGraphicsHeadless.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

static_assert(!std::is_copy_constructible<IPopupMenu>::value && !std::is_copy_assignable<IPopupMenu>::value,
              "two copies of a menu would delete the same items");

// Out-of-range indexes are never reached here, since the loop stops at ItemCount.
std::vector<std::string> Texts(const IPopupMenu& menu)
{
  std::vector<std::string> texts;
  for (int32_t i = 0; i < menu.ItemCount(); ++i) texts.push_back(menu.ItemTextAt(i));
  return texts;
}

// Menus as a headless editor shows them: each item's text with its number.
std::vector<std::string> Shown(IPopupMenu* menu)
{
  IGraphicsHeadless editor(nullptr, 10, 10, 0, "");
  editor.RunPopupMenu(menu, nullptr);
  std::vector<std::string> texts;
  // at(0) throws if the editor recorded no shown menu, which fails the test instead of reading
  // garbage.
  for (const auto& item : editor.ShownMenus().at(0).mItems) texts.push_back(item.mText);
  return texts;
}

TEST(IPopupMenu, ANewMenuIsEmptyAndUnpicked)
{
  IPopupMenu menu;
  EXPECT_EQ(-1, menu.PickedIndex());
  EXPECT_EQ(0, menu.ItemCount());
  EXPECT_EQ(0, menu.Numbering());
  // An index past the end gives a null item and an empty text rather than failing.
  EXPECT_EQ(nullptr, menu.ItemAt(0));
  EXPECT_STREQ("", menu.ItemTextAt(0)) << "outside the list";
  EXPECT_STREQ("", menu.ItemTextAt(-1));
}

// Insertion at a position into the menu "a b c", then numbering styles
// applied to the result as the backends show it.
TEST(IPopupMenu, InsertionAndNumbering)
{
  struct Case
  {
    int32_t position;
    int32_t numbering;
    std::vector<std::string> texts;  // as stored
    std::vector<std::string> shown;  // with the numbering prefix
  };
  // From the cases: -1 and any position past the end append, while 0 and other negative positions
  // insert at the front. Numbering 1 to 3 sets the zero-padded width of the prefix.
  const Case cases[] = {
    {1, 0, {"a", "x", "b", "c"}, {"a", "x", "b", "c"}},
    {10, 1, {"a", "b", "c", "x"}, {"1: a", "2: b", "3: c", "4: x"}},
    {-1, 2, {"a", "b", "c", "x"}, {"01: a", "02: b", "03: c", "04: x"}},
    {-7, 3, {"x", "a", "b", "c"}, {"001: x", "002: a", "003: b", "004: c"}},
    {0, 4, {"x", "a", "b", "c"}, {"x", "a", "b", "c"}},   // 4 is ignored
    {3, -1, {"a", "b", "c", "x"}, {"a", "b", "c", "x"}},  // so is -1
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << "position " << c.position << ", numbering " << c.numbering);
    IPopupMenu menu;
    for (const char* t : {"a", "b", "c"}) menu.InsertText(t, -1, 0);
    // The returned item carries the flags given at insertion.
    IPopupMenuItem* item = menu.InsertText("x", c.position, MenuItemChecked);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(MenuItemChecked, item->Flags());
    menu.SetNumbering(c.numbering);
    EXPECT_EQ(c.texts, Texts(menu));
    EXPECT_EQ(c.shown, Shown(&menu));
  }
}

TEST(IPopupMenu, SeparatorsCountInTheNumbering)
{
  IPopupMenu menu;
  menu.InsertText("one", -1, 0);
  IPopupMenuItem* separator = menu.InsertSeparator(-1);
  menu.InsertText(nullptr, -1, 0);
  menu.InsertText("three", -1, 0);
  EXPECT_STREQ("", separator->Text());
  EXPECT_EQ(8, separator->Flags());
  EXPECT_STREQ("", menu.ItemTextAt(2)) << "a null text is empty";
  menu.SetNumbering(2);
  // The separator shows no prefix but still takes number 2, so the null-text item after it shows
  // as "03: " with an empty text.
  EXPECT_EQ((std::vector<std::string>{"01: one", "", "03: ", "04: three"}), Shown(&menu));
}

TEST(IPopupMenu, Ticks)
{
  IPopupMenu menu;
  for (const char* t : {"a", "b", "c"}) menu.InsertText(t, -1, MenuItemChecked | MenuItemDisabled);
  // TickOnly clears the check on every other item but keeps their disabled flag.
  menu.TickOnly(1);
  EXPECT_EQ((std::vector<bool>{false, true, false}),
            (std::vector<bool>{menu.IsItemTicked(0), menu.IsItemTicked(1), menu.IsItemTicked(2)}));
  EXPECT_EQ(MenuItemDisabled, menu.ItemAt(0)->Flags()) << "other flags stay";
  menu.TickOnly(5);
  EXPECT_FALSE(menu.IsItemTicked(1)) << "an index outside clears every tick";

  EXPECT_TRUE(menu.SetItemTicked(2, true));
  EXPECT_TRUE(menu.IsItemTicked(2));
  // SetItemTicked returns false for an index outside the list and changes nothing.
  EXPECT_FALSE(menu.SetItemTicked(-1, true));
  EXPECT_FALSE(menu.SetItemTicked(3, true));
  EXPECT_FALSE(menu.IsItemTicked(3));
}

TEST(IPopupMenu, SubmenusAreAttachedNotOwned)
{
  IPopupMenu sub;
  sub.InsertText("inner", -1, 0);
  {
    IPopupMenu top;
    top.InsertText("first", -1, 0);
    // The same submenu is attached at position 0 and appended again; top keeps only pointers to
    // it.
    IPopupMenuItem* entry = top.InsertSubmenu("more", 0, &sub);
    EXPECT_EQ(&sub, entry->ChildMenu());
    EXPECT_EQ(&sub, top.AppendSubmenu("again", &sub)->ChildMenu());
    EXPECT_EQ((std::vector<std::string>{"more", "first", "again"}), Texts(top));
  }
  // Under the address sanitizer a deleted submenu would show here.
  EXPECT_STREQ("inner", sub.ItemTextAt(0));
}

// The scripted headless menu picks by a path of indexes and reports the menu
// that holds the choice; anything a user could not pick dismisses it.
TEST(IGraphicsHeadless, MenuChoicesFollowAPath)
{
  // top is t0, the submenu entry t1, a title, a separator and a disabled item, at indexes 0 to 4.
  IPopupMenu sub;
  sub.InsertText("s0", -1, 0);
  sub.InsertText("s1", -1, 0);
  IPopupMenu top;
  top.InsertText("t0", -1, 0);
  top.InsertSubmenu("t1", -1, &sub);
  top.InsertText("title", -1, MenuItemTitle);
  top.InsertSeparator(-1);
  top.InsertText("off", -1, MenuItemDisabled);

  struct Case
  {
    std::vector<int32_t> path;
    IPopupMenu* result;
    int32_t picked;
  };
  // Only a plain item can be picked. Stopping on a submenu entry, a title, a separator or a
  // disabled item dismisses the menu, and so do index 5, a path that goes below a plain item, and
  // an empty path.
  const Case cases[] = {
    {{0}, &top, 0},     {{1, 1}, &sub, 1},  {{1}, nullptr, -1},    {{2}, nullptr, -1}, {{3}, nullptr, -1},
    {{4}, nullptr, -1}, {{5}, nullptr, -1}, {{0, 0}, nullptr, -1}, {{}, nullptr, -1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << "path of " << c.path.size() << " starting "
                                      << (c.path.empty() ? -9 : c.path[0]));
    // The menus are reused across cases, so earlier picks are cleared first.
    top.SetPickedIndex(-1);
    sub.SetPickedIndex(-1);
    // A fresh editor for each case starts with an empty choice queue.
    IGraphicsHeadless editor(nullptr, 10, 10, 0, "");
    editor.QueueMenuChoice(c.path);
    EXPECT_EQ(c.result, editor.RunPopupMenu(&top, nullptr));
    if (c.result)
    {
      EXPECT_EQ(c.picked, c.result->PickedIndex());
    }
    if (c.result == &sub)
    {
      EXPECT_EQ(-1, top.PickedIndex()) << "a choice in a submenu leaves the top menu";
    }
  }
  IGraphicsHeadless editor(nullptr, 10, 10, 0, "");
  EXPECT_EQ(nullptr, editor.RunPopupMenu(&top, nullptr)) << "nothing queued: dismissed";
}

}  // namespace

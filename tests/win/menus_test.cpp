// Native popup menus: their numbering, items and flags, and the choice made
// in the real modal menu.

#include "graphics/IPopupMenu.h"
#include "tests/win/ModalScript.h"
#include "tests/win/WinEditorFixture.h"

using namespace win_test;

namespace {

// The command identifiers of a native menu, a submenu in parentheses and a
// separator as "-": "0 (3 4) 2".
std::string Identifiers(HMENU menu)
{
  std::string out;
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
  {
    if (i) out += " ";
    if (HMENU submenu = GetSubMenu(menu, i))
      out += "(" + Identifiers(submenu) + ")";
    else if (GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR)
      out += "-";
    else
      out += std::to_string(GetMenuItemID(menu, i));
  }
  return out;
}

// Every item of the native menu is found again, by its identifier, as the
// item of the menu it was built from.
void ExpectLookupAgrees(HMENU native, IPopupMenu* menu, IPopupMenu* top)
{
  for (int32_t i = 0; i < menu->ItemCount(); ++i)
  {
    if (IPopupMenu* submenu = menu->ItemAt(i)->ChildMenu())
    {
      ExpectLookupAgrees(GetSubMenu(native, i), submenu, top);
      continue;
    }
    if (menu->ItemAt(i)->IsSeparator()) continue;
    int32_t index = -1;
    int32_t next = 0;
    EXPECT_EQ(menu, IGraphicsWin::FindMenuById(static_cast<int32_t>(GetMenuItemID(native, i)), &index, &next, top));
    EXPECT_EQ(i, index);
  }
}

class MenuTest : public WinEditorTest
{
protected:
  void SetUp() override
  {
    WinEditorTest::SetUp();
    OpenAndDraw();
  }

  IPopupMenu* Run(ModalScript& script, IPopupMenu* menu)
  {
    IPopupMenu* chosen = nullptr;
    IRECT at = kRecorderArea;
    EXPECT_TRUE(script.Run([&] { chosen = mEditor->RunPopupMenu(menu, &at); })) << script.Failure();
    return chosen;
  }
};

TEST_F(MenuTest, EachMenuTakesTheNextBlockOfIdentifiersDepthFirst)
{
  // Three items, the second with a submenu of two.
  IPopupMenu sub;
  sub.InsertText("s1", -1, 0);
  sub.InsertText("s2", -1, 0);
  IPopupMenu first;
  first.InsertText("a", -1, 0);
  first.AppendSubmenu("b", &sub);
  first.InsertText("c", -1, 0);

  // Two submenus, A (two items, the second with a submenu C of one) and B.
  IPopupMenu c;
  c.InsertText("c1", -1, 0);
  IPopupMenu a;
  a.InsertText("a1", -1, 0);
  a.AppendSubmenu("a2", &c);
  IPopupMenu b;
  b.InsertText("b1", -1, 0);
  IPopupMenu second;
  second.AppendSubmenu("A", &a);
  second.AppendSubmenu("B", &b);

  // A separator keeps its place in the block.
  IPopupMenu third;
  third.InsertText("x", -1, 0);
  third.InsertSeparator(-1);
  third.AppendSubmenu("y", &c);

  struct Case
  {
    IPopupMenu* menu;
    const char* identifiers;
    int32_t next;
  };
  for (const Case& t : {Case{&first, "0 (3 4) 2", 5}, Case{&second, "(2 (4)) (5)", 6}, Case{&third, "0 - (3)", 4}})
  {
    SCOPED_TRACE(t.identifiers);
    int32_t next = 0;
    HMENU native = IGraphicsWin::BuildNativeMenu(t.menu, &next);
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(t.identifiers, Identifiers(native));
    EXPECT_EQ(t.next, next);
    ExpectLookupAgrees(native, t.menu, t.menu);
    DestroyMenu(native);
  }
}

TEST_F(MenuTest, ItemsShowTheirNumberAndFlags)
{
  IPopupMenu sub;
  IPopupMenu menu;
  menu.SetNumbering(2);
  menu.InsertText("alpha", -1, 0);
  menu.InsertSeparator(-1);
  menu.InsertText("gamma", -1, MenuItemChecked | MenuItemDisabled);
  menu.InsertText("title", -1, MenuItemTitle);
  menu.AppendSubmenu("more", &sub);
  menu.InsertItem(new IPopupMenuItem(nullptr), -1);
  int32_t next = 0;
  HMENU native = IGraphicsWin::BuildNativeMenu(&menu, &next);
  ASSERT_NE(nullptr, native);

  // A title cannot be chosen but is not greyed.
  struct Case
  {
    const char* text;
    UINT state;  // of MF_SEPARATOR, MF_GRAYED, MF_DISABLED and MF_CHECKED
  };
  const Case expected[] = {{"01: alpha", 0},           {"", MF_SEPARATOR}, {"03: gamma", MF_GRAYED | MF_CHECKED},
                           {"04: title", MF_DISABLED}, {"05: more", 0},    {"06: ", 0}};
  ASSERT_EQ(6, GetMenuItemCount(native));
  for (int i = 0; i < 6; ++i)
  {
    SCOPED_TRACE(i);
    char text[64] = {};
    GetMenuStringA(native, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ(expected[i].text, text);
    const UINT state = GetMenuState(native, static_cast<UINT>(i), MF_BYPOSITION);
    const UINT mask = (state & MF_SEPARATOR) ? MF_SEPARATOR : MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_CHECKED;
    EXPECT_EQ(expected[i].state, state & mask);
  }
  DestroyMenu(native);
}

TEST_F(MenuTest, TheChoiceComesBackAsTheMenuThatHoldsItAndItsIndex)
{
  IPopupMenu sub;
  sub.InsertText("s1", -1, 0);
  sub.InsertText("s2", -1, 0);
  IPopupMenu menu;
  menu.InsertText("a", -1, 0);
  menu.AppendSubmenu("b", &sub);
  menu.InsertText("c", -1, 0);

  struct Case
  {
    std::vector<WPARAM> keys;
    IPopupMenu* chosen;
    int32_t index;
  };
  const Case cases[] = {
    {{VK_DOWN, VK_RETURN}, &menu, 0},  // identifier 0 is a choice too
    {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, &sub, 1},
    {{VK_UP, VK_RETURN}, &menu, 2},
    {{VK_DOWN, VK_ESCAPE}, nullptr, -1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.keys.size());
    menu.SetPickedIndex(-1);
    sub.SetPickedIndex(-1);
    ModalScript script;
    script.Menu(c.keys);
    EXPECT_EQ(c.chosen, Run(script, &menu));
    EXPECT_EQ(c.index, c.chosen ? c.chosen->PickedIndex() : -1);
    EXPECT_EQ(-1, c.chosen == &sub ? menu.PickedIndex() : sub.PickedIndex()) << "the other menu keeps its index";
  }
  // Shown below the rectangle's left end.
  ModalScript script;
  script.Menu({VK_ESCAPE});
  Run(script, &menu);
  ASSERT_EQ(1u, script.SeenMenus().size());
  const POINT at = ScreenPoint(kRecorderArea.mLeft, kRecorderArea.mBottom);
  EXPECT_EQ(at.x, script.SeenMenus()[0].left);
  EXPECT_EQ(at.y, script.SeenMenus()[0].top);
}

TEST_F(MenuTest, AListParametersValueIsChosenFromAMenuOfItsTexts)
{
  ISwitchControl* control = static_cast<ISwitchControl*>(mEditor->GetControl(2));
  ModalScript script;
  // "off" is current, so checked; the second item is "on".
  script.Menu({VK_DOWN, VK_DOWN, VK_RETURN});
  IRECT at = kSwitchArea;
  ASSERT_TRUE(script.Run([&] { mEditor->AskForParamValue(control, mPlug->Param(kSwitch), &at); })) << script.Failure();
  EXPECT_DOUBLE_EQ(1.0, mPlug->Param(kSwitch)->mPlainValue);
}

// Every menu handle of the session but one is taken: the top menu gets the
// last, its submenu none.
TEST_F(MenuTest, AMenuWhoseSubmenuCannotBeMadeFailsWhole)
{
  IPopupMenu sub;
  sub.InsertText("inner", -1, 0);
  IPopupMenu menu;
  menu.AppendSubmenu("more", &sub);
  menu.InsertText("after", -1, 0);

  std::vector<HMENU> taken;
  for (HMENU m = CreatePopupMenu(); m; m = CreatePopupMenu()) taken.push_back(m);
  ASSERT_FALSE(taken.empty());
  DestroyMenu(taken.back());
  taken.pop_back();
  int32_t next = 0;
  HMENU native = IGraphicsWin::BuildNativeMenu(&menu, &next);
  HMENU freed = CreatePopupMenu();
  for (HMENU m : taken) DestroyMenu(m);

  EXPECT_EQ(nullptr, native) << Identifiers(native);
  EXPECT_NE(nullptr, freed) << "the top menu was destroyed";
  if (native) DestroyMenu(native);
  if (freed) DestroyMenu(freed);
}

}  // namespace

// The view base, the plain-pointer array and the module handle.

#include <gtest/gtest.h>

#include "platform/vst3sdk/CPluginView.h"
#include "platform/vst3sdk/TArray.h"
#include "platform/vst3sdk/VstModule.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using namespace Vst;

TEST(PluginView, KeepsRectangleFrameAndParent)
{
  auto* view = new CPluginView;
  ViewRect rect{1, 2, 3, 4};
  // A fresh view reports a zero rectangle and overwrites the caller's 1, 2, 3, 4.
  ASSERT_EQ(view->getSize(&rect), kResultOk);
  EXPECT_EQ(rect.right, 0);
  EXPECT_EQ(rect.bottom, 0);

  ViewRect size{0, 0, 700, 368};
  // onSize stores the rectangle that getSize later returns: 700 wide and 368 high.
  EXPECT_EQ(view->onSize(&size), kResultOk);
  ASSERT_EQ(view->getSize(&rect), kResultOk);
  EXPECT_EQ(rect.getWidth(), 700);
  EXPECT_EQ(rect.getHeight(), 368);

  // The parent's address only has to be non-null here. attached and removed switch isAttached on
  // and off.
  int parent = 0;
  EXPECT_EQ(view->attached(&parent, kPlatformTypeHWND), kResultOk);
  EXPECT_TRUE(view->isAttached());
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_FALSE(view->isAttached());

  auto* frame = reinterpret_cast<IPlugFrame*>(&parent);  // never called: the view only keeps it
  EXPECT_EQ(view->setFrame(frame), kResultOk);
  EXPECT_EQ(view->getFrame(), frame);
  // attached accepted HWND, yet the support query still answers kNotImplemented.
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kNotImplemented);

  void* obj = nullptr;
  // A successful query adds a reference. After new and the query the count is two, so the releases
  // return 1 and then 0.
  ASSERT_EQ(view->queryInterface(IPlugView::iid.bytes, &obj), kResultOk);
  EXPECT_EQ(obj, static_cast<IPlugView*>(view));
  EXPECT_EQ(view->release(), 1u);
  EXPECT_EQ(view->release(), 0u);
}

TEST(TArray, StoresPlainPointersAndGrowsByTen)
{
  int items[25];
  TArray<int*> list;
  for (int& item : items)
  {
    ASSERT_TRUE(list.append(&item));
  }
  EXPECT_EQ(list.total(), 25);
  // Capacity grows in steps of ten, so 25 items need three steps and 30 slots.
  EXPECT_EQ(list.capacity(), 30);
  EXPECT_EQ(list.at(24), &items[24]);
  // Indexes outside 0 to total - 1, on either side, return null.
  EXPECT_EQ(list.at(25), nullptr);
  EXPECT_EQ(list.at(-1), nullptr);

  EXPECT_EQ(list.find(&items[3]), 3);
  // Removing index 3 moves later items down one place. With 24 left, index 24 is out of range and
  // removeAt fails.
  EXPECT_TRUE(list.removeAt(3));
  EXPECT_EQ(list.at(3), &items[4]);
  EXPECT_EQ(list.find(&items[3]), -1);
  EXPECT_FALSE(list.removeAt(24));
  EXPECT_EQ(list.total(), 24);

  list.removeAll();
  EXPECT_EQ(list.total(), 0);
  EXPECT_EQ(list.at(0), nullptr);
}

#if defined(_WIN32)
// In a test executable the code's module is the executable (the gain fixture's
// InitDll checks the DLL side under a real loader).
TEST(Module, InstanceHandleIsTheModuleHoldingTheCode)
{
  EXPECT_EQ(ModuleInstanceHandle(), static_cast<void*>(GetModuleHandleW(nullptr)));
}
#endif

}  // namespace

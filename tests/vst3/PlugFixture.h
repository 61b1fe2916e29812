#pragma once
// What the interface tests share: an instance initialized against a fake host
// application, released when the test ends, with the 32-bit binder's lines
// kept out of the test output.

#include "FakeHost.h"

#include "core/ConsoleOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

inline std::string Text(const Vst::char16* text)
{
  char narrow[128];
  Vst::Str16ToStr8(narrow, text);
  return narrow;
}

template <class Plug>
class PlugFixture : public ::testing::Test
{
protected:
  void TearDown() override
  {
    Drop();
    SetConsoleWriter(mPreviousWriter);
  }
  template <class... Args>
  void Make(Args&&... args)
  {
    Drop();
    plug = new Plug(std::forward<Args>(args)...);
    ASSERT_EQ(plug->initialize(&app), Vst::kResultOk);
  }
  void Drop()
  {
    if (!plug) return;
    plug->terminate();
    EXPECT_EQ(plug->release(), 0u);
    plug = nullptr;
  }

  FakeApplication app;
  Plug* plug = nullptr;

private:
  static void Discard(const char*) {}
  ConsoleWriter mPreviousWriter = SetConsoleWriter(Discard);
};

/*
 * These helpers run the AAX module inside the test process and capture what it prints. A global
 * gtest environment discards console output outside a capture. ConsoleCapture sends output into
 * one shared string while it is alive and restores the previous writer afterwards. The other
 * helpers describe the module, create and initialise instances, turn the host's automation calls
 * into text lines, and list the ways a host can remove an open editor.
 */
#include "tests/aax/AaxTestFixture.h"

#include "aax/AAX_CPlugEffectGUI.h"
#include "core/ConsoleOutput.h"
#include "platform/aaxsdk/AAX_Module.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace aaxtest {

namespace {
// Shared by every capture, so only one capture may be live at a time.
std::string gPrinted;
ConsoleWriter gOutside = nullptr;
void Append(const char* text)
{
  gPrinted += text;
}
void Discard(const char*) {}

// What the audio path prints outside a capture is not the tests' output.
class QuietConsole : public ::testing::Environment
{
public:
  void SetUp() override { SetConsoleWriter(Discard); }
  void TearDown() override { SetConsoleWriter(nullptr); }
};
// Registration happens during static initialisation, and gtest takes ownership of the environment.
const auto* const kQuietConsole = ::testing::AddGlobalTestEnvironment(new QuietConsole);
}  // namespace

ConsoleCapture::ConsoleCapture()
{
  // Text from before the capture is dropped, so Take returns only output produced while this
  // capture lives.
  gPrinted.clear();
  gOutside = SetConsoleWriter(Append);
}

ConsoleCapture::~ConsoleCapture()
{
  SetConsoleWriter(gOutside);
}

std::string ConsoleCapture::Take()
{
  std::string text;
  // Swapping empties the buffer, so the next Take returns only newer output.
  text.swap(gPrinted);
  return text;
}

std::unique_ptr<DescribedModule> DescribeModule()
{
  auto module = std::make_unique<DescribedModule>();
  ConsoleCapture console;
  module->result = DescribeModuleEffects(&module->collection);
  module->printed = console.Take();
  return module;
}

std::unique_ptr<qoaax::HostInstance> MakeInstance(const DescribedModule& module, int k)
{
  std::string error;
  std::unique_ptr<qoaax::HostInstance> instance =
    qoaax::HostInstance::Create(module.Effect(), module.Component(k), 48000.0f, error);
  // On failure the error text is reported and null is returned, so callers must check the result.
  EXPECT_TRUE(instance) << error;
  return instance;
}

PlugAAX* PlugOf(const qoaax::HostInstance& instance)
{
  return dynamic_cast<PlugAAX*>(instance.Parameters());
}

std::vector<std::string> AutomationLog(qoaax::HostInstance& instance)
{
  return AutomationLog(instance.Automation());
}

std::vector<std::string> AutomationLog(qoaax::HostAutomation& automation)
{
  std::vector<std::string> log;
  for (const qoaax::HostAutomation::Call& call : automation.TakeLog())
  {
    std::string line = std::string(1, call.kind) + " " + call.id;
    // Only 's' calls carry a value: a set of id 3 to 0.25 becomes "s 3 0.25".
    if (call.kind == 's')
    {
      char value[32];
      std::snprintf(value, sizeof value, " %g", call.value);
      line += value;
    }
    log.push_back(line);
  }
  return log;
}

LoneInstance::LoneInstance() : plug(CreatePlugInstance())
{
  EXPECT_TRUE(plug);
  // A null plug yields AAX_ERROR_NULL_OBJECT, so the expectation fails instead of crashing.
  const AAX_Result result = plug ? plug->Initialize(&controller, &automation) : AAX_ERROR_NULL_OBJECT;
  EXPECT_EQ(AAX_SUCCESS, result);
}

void LoneInstance::OpenGUI(qoaax::HostViewContainer* view)
{
  gui.reset(AAX_CPlugEffectGUI::CreateInstance());
  // These are ASSERTs, so a failure returns before a view is given to a GUI that is missing or
  // uninitialised.
  ASSERT_TRUE(gui);
  ASSERT_EQ(AAX_SUCCESS, gui->Initialize(plug.get()));
  gui->SetViewContainer(view);
}

const EditorTeardown kEditorTeardowns[3] = {
  {"the view taken away", [](LoneInstance& lone) { lone.gui->SetViewContainer(nullptr); }},
  {"the GUI deleted with its view", [](LoneInstance& lone) { lone.gui.reset(); }},
  {"the instance deleted before its GUI", [](LoneInstance& lone) { lone.plug.reset(); }},
};

}  // namespace aaxtest

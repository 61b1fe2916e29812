// qo-aax-host: an AAX test host that reaches a module only through its seven
// exports and the interfaces of platform/aaxsdk.

#include "hosts/qo-aax-host/Commands.h"
#include "hosts/shared/Options.h"

namespace {

// The first part of the help text; main appends the render limits and the chunk size limit.
const char kCommands[] =
  "usage:\n"
  "  qo-aax-host info MODULE\n"
  "  qo-aax-host render MODULE IN.wav OUT.wav [--rate HZ] [--block N] [--component K]\n"
  "                     [--param ID=NORMALIZED]... [--chunk STATE.bin] [--tempo BPM] [--bypass]\n"
  "  qo-aax-host validate MODULE\n"
  "MODULE is a .aaxplugin bundle folder or module file; a bare file name is the file in the current\n"
  "folder. ID is a host parameter identifier: decimal digits name a decimal one by its number (01 is\n"
  "1), any other is matched exactly as written (MasterBypassID).\n";

}  // namespace

int main(int argc, char** argv)
{
  const std::string usage = kCommands + qohost::RenderLimitsText(true) + "--chunk takes a file of at most " +
                            std::to_string(qoaax::kMaxChunkBytes) + " bytes.\n";
  // Each command word maps to the function that runs it.
  return qohost::RunHost(argc, argv, "qo-aax-host", usage,
                         {{"info", qoaax::RunInfo}, {"render", qoaax::RunRender}, {"validate", qoaax::RunValidate}});
}

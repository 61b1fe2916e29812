// qo-rtas-host: loads an RTAS module through its exports and drives it as
// the host does. validate's lines go to standard output, where the module's own
// prints are dropped; the host's other lines go to standard error.

#include "hosts/qo-rtas-host/RtasHost.h"
#include "hosts/shared/Options.h"

namespace {

const char kCommands[] = "usage:\n"
                         "  qo-rtas-host info MODULE\n"
                         "  qo-rtas-host render MODULE IN.wav OUT.wav [--type N] [--block N] [--param INDEX=PLAIN]...\n"
                         "                      [--state BASE64] [--bypass]\n"
                         "  qo-rtas-host validate MODULE\n"
                         "MODULE is an RTAS module file; a bare file name is the file in the current folder.\n"
                         "INDEX is a parameter's decimal number, from 0, and PLAIN a value in its range.\n";

}  // namespace

int main(int argc, char** argv)
{
  return qohost::RunHost(argc, argv, "qo-rtas-host", kCommands + qohost::RenderLimitsText(false),
                         {{"info", qortas::RunInfo}, {"render", qortas::RunRender}, {"validate", qortas::RunValidate}});
}

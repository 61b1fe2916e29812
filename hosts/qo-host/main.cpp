// qo-host: a VST 3 test host that reaches a module only through its factory
// export and the VST 3 interfaces.

#include "hosts/qo-host/Common.h"
#include "hosts/shared/Options.h"

namespace {

// The usage text. The editor line is present only when QO_MAC or _WIN32 is defined, which is the
// same condition that adds the editor entry to the command table below, so usage and commands stay
// in step.
const char kCommands[] = "usage:\n"
                         "  qo-host info MODULE [--presets]\n"
                         "  qo-host render MODULE IN.wav OUT.wav [--rate HZ] [--block N] [--float32|--float64]\n"
                         "                 [--param ID=PLAIN]... [--preset N] [--tempo BPM] [--bypass] [--bench]\n"
                         "  qo-host validate MODULE\n"
                         "  qo-host torture MODULE [--seconds N] [--seed S]\n"
#if defined(QO_MAC) || defined(_WIN32)
                         "  qo-host editor MODULE [--screenshot OUT.png] [--param ID=PLAIN]... [--preset N]\n"
#endif
                         "MODULE is a .vst3 bundle folder or module file; a bare file name is the file in the current\n"
                         "folder. ID is a decimal number or a four-character code, and PLAIN a value in the\n"
                         "parameter's range.\n";

}  // namespace

int main(int argc, char** argv)
{
  // RunHost receives the usage text joined with RenderLimitsText(true) and a table mapping each
  // command word to its handler. qo-rtas-host makes the same call with false, so the two hosts
  // print different limits text.
  return qohost::RunHost(argc, argv, "qo-host", kCommands + qohost::RenderLimitsText(true), {
    {"info", qohost::RunInfo}, {"render", qohost::RunRender}, {"validate", qohost::RunValidate},
      {"torture", qohost::RunTorture},
#if defined(QO_MAC) || defined(_WIN32)
      {"editor", qohost::RunEditor},
#endif
  });
}

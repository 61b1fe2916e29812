// qo-host: a VST 3 test host that reaches a module only through its factory
// export and the VST 3 interfaces.

#include <cstdio>
#include <string>
#include <vector>

#include "hosts/qo-host/Common.h"

namespace {

const char kUsage[] = "usage:\n"
                      "  qo-host info MODULE [--presets]\n"
                      "  qo-host render MODULE IN.wav OUT.wav [--rate HZ] [--block N] [--float32|--float64]\n"
                      "                 [--param ID=PLAIN]... [--preset N] [--tempo BPM] [--bypass] [--bench]\n"
                      "  qo-host validate MODULE\n"
                      "  qo-host torture MODULE [--seconds N] [--seed S]\n"
#if defined(QO_MAC) || defined(_WIN32)
                      "  qo-host editor MODULE [--screenshot OUT.png] [--param ID=PLAIN]... [--preset N]\n"
#endif
                      "MODULE is a .vst3 bundle folder or module file. ID is a number or a four-character code.\n";

}  // namespace

int main(int argc, char** argv)
{
  const std::vector<std::string> args(argv + (argc > 1 ? 2 : argc), argv + argc);
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "info")
  {
    return qohost::RunInfo(args);
  }
  if (command == "render")
  {
    return qohost::RunRender(args);
  }
  if (command == "validate")
  {
    return qohost::RunValidate(args);
  }
  if (command == "torture")
  {
    return qohost::RunTorture(args);
  }
#if defined(QO_MAC) || defined(_WIN32)
  if (command == "editor")
  {
    return qohost::RunEditor(args);
  }
#endif
  std::fputs(kUsage, command == "--help" || command == "-h" ? stdout : stderr);
  return command == "--help" || command == "-h" ? 0 : 2;
}

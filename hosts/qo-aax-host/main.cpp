// qo-aax-host: an AAX test host that reaches a module only through its seven
// exports and the interfaces of platform/aaxsdk.

#include <cstdio>
#include <string>
#include <vector>

#include "hosts/qo-aax-host/Commands.h"

namespace {

const char kUsage[] = "usage:\n"
                      "  qo-aax-host info MODULE\n"
                      "  qo-aax-host render MODULE IN.wav OUT.wav [--rate HZ] [--block N] [--component K]\n"
                      "                     [--param ID=NORMALIZED]... [--chunk STATE.bin] [--tempo BPM] [--bypass]\n"
                      "  qo-aax-host validate MODULE\n"
                      "MODULE is a .aaxplugin bundle folder or module file; ID a host parameter identifier.\n";

}  // namespace

int main(int argc, char** argv)
{
  const std::vector<std::string> args(argv + (argc > 1 ? 2 : argc), argv + argc);
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "info") return qoaax::RunInfo(args);
  if (command == "render") return qoaax::RunRender(args);
  if (command == "validate") return qoaax::RunValidate(args);
  const bool help = command == "--help" || command == "-h";
  std::fputs(kUsage, help ? stdout : stderr);
  return help ? 0 : 2;
}

// qo-rtas-host: loads an RTAS module through its exports and drives it as
// the host does. validate's lines go to standard output, where the module's own
// prints are dropped; the host's other lines go to standard error.

#include "hosts/qo-rtas-host/RtasHost.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
  std::vector<std::string> args(argv + 1, argv + argc);
  const char* usage = "usage: qo-rtas-host info MODULE\n"
                      "       qo-rtas-host render MODULE IN.wav OUT.wav [--type N] [--block N] [--param "
                      "INDEX=PLAIN]... [--state BASE64] [--bypass]\n"
                      "       qo-rtas-host validate MODULE\n";
  if (args.empty())
  {
    std::fputs(usage, stderr);
    return 2;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "info") return qortas::RunInfo(args);
  if (command == "render") return qortas::RunRender(args);
  if (command == "validate") return qortas::RunValidate(args);
  std::fputs(usage, stderr);
  return 2;
}

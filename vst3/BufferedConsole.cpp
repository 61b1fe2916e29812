#include "vst3/BufferedConsole.h"

#include "core/ConsoleOutput.h"

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#define QO_DUP _dup
#define QO_FDOPEN _fdopen
#define QO_CLOSE _close
#else
#include <unistd.h>
#define QO_DUP dup
#define QO_FDOPEN fdopen
#define QO_CLOSE close
#endif

namespace {
FILE* gStream = nullptr;

void WriteBuffered(const char* text)
{
  std::fputs(text, gStream);
}

class BufferedConsole
{
public:
  BufferedConsole()
  {
    std::fflush(stdout);
    const int fd = QO_DUP(1);
    if (fd < 0) return;
    gStream = QO_FDOPEN(fd, "w");
    if (!gStream)
    {
      QO_CLOSE(fd);
      return;
    }
    // A buffer of its own, so that no write on the audio thread allocates one.
    std::setvbuf(gStream, mBuffer, _IOFBF, sizeof(mBuffer));
    SetConsoleWriter(WriteBuffered);
  }
  ~BufferedConsole()
  {
    if (!gStream) return;
    SetConsoleWriter(nullptr);
    std::fclose(gStream);
    gStream = nullptr;
  }

private:
  char mBuffer[1 << 16];
};
}  // namespace

void UseBufferedConsole()
{
  static BufferedConsole console;
}

#include "vst3/BufferedConsole.h"

#include "core/ConsoleOutput.h"

#include <atomic>
#include <cstdio>
#include <cstring>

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
constexpr int kBufferSize = 1 << 16;
// Written out at the end of the first line past this many bytes, so that whole
// lines meet what the host writes to the same output.
constexpr int kFlushAt = kBufferSize * 3 / 4;

FILE* gStream = nullptr;
std::atomic<int> gPending{0};

void WriteBuffered(const char* text)
{
  const size_t n = std::strlen(text);
  std::fwrite(text, 1, n, gStream);
  const int pending = gPending.fetch_add(static_cast<int>(n), std::memory_order_relaxed) + static_cast<int>(n);
  if (pending >= kFlushAt && n > 0 && text[n - 1] == '\n')
  {
    gPending.store(0, std::memory_order_relaxed);
    std::fflush(gStream);
  }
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
  char mBuffer[kBufferSize];
};
}  // namespace

void UseBufferedConsole()
{
  static BufferedConsole console;
}

/*
 * On Windows, gives any missing standard handle the NUL device and reopens the C library's
 * matching stream on it. On POSIX, fills each closed descriptor from 0 to 2 with /dev/null, so a
 * file opened later never lands on one of them. KeepTextOutOf moves standard output or standard
 * error off a path that is the same file as either stream.
 */
#include "hosts/shared/StandardStreams.h"

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qohost {

#if defined(_WIN32)

void OpenClosedStandardStreams()
{
  static const struct
  {
    DWORD id;
    FILE* stream;
    const char* mode;
  } kStreams[] = {{STD_INPUT_HANDLE, stdin, "r"}, {STD_OUTPUT_HANDLE, stdout, "w"}, {STD_ERROR_HANDLE, stderr, "w"}};
  for (const auto& s : kStreams)
  {
    const HANDLE handle = GetStdHandle(s.id);
    // A handle that is already present is kept.
    if (handle && handle != INVALID_HANDLE_VALUE) continue;
    const HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (null != INVALID_HANDLE_VALUE) SetStdHandle(s.id, null);
    // The C library's stream too, which a module's prints go through.
    if (_get_osfhandle(_fileno(s.stream)) < 0) std::freopen("NUL", s.mode, s.stream);
  }
}

#else

void OpenClosedStandardStreams()
{
  // Going up from 0 matters: with 0 and 1 closed, the first open takes 0 and the second takes 1.
  for (int fd = 0; fd <= 2; ++fd)
  {
    // open takes the lowest free descriptor: this one.
    if (fcntl(fd, F_GETFD) < 0) open("/dev/null", O_RDWR);
  }
}

void KeepTextOutOf(const std::string& path)
{
  struct stat file
  {};
  // A path that stat cannot reach leaves both streams as they are.
  if (stat(path.c_str(), &file) != 0) return;
  const auto same = [&file](int fd) {
    struct stat stream
    {};
    // Same device and inode means the same file, whatever name or link leads to it.
    return fstat(fd, &stream) == 0 && stream.st_dev == file.st_dev && stream.st_ino == file.st_ino;
  };
  const bool out = same(1), err = same(2);
  if (!out && !err) return;
  // Flushed before the descriptors change, so text already buffered goes where it was meant.
  std::fflush(stdout);
  std::fflush(stderr);
  if (out && err)
  {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(null, 1);
    dup2(null, 2);
    close(null);
  }
  else
  {
    // When only standard output is the file, descriptor 1 becomes a copy of 2, and the reverse
    // when only standard error is.
    dup2(out ? 2 : 1, out ? 1 : 2);
  }
}

#endif

}  // namespace qohost

#include "hosts/shared/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qohost {

namespace {

// The folder part of a path, with its last separator; empty for a bare name.
std::string FolderOf(const std::string& path)
{
#if defined(_WIN32)
  const size_t cut = path.find_last_of("/\\:");
#else
  const size_t cut = path.find_last_of('/');
#endif
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Creates path only if no file has that name; -1 with errno when it cannot.
// 0666 lets the umask decide, as for any new file.
int CreateNew(const std::string& path)
{
#if defined(_WIN32)
  const int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd >= 0) _close(fd);
#else
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) close(fd);
#endif
  return fd;
}

int ProcessId()
{
#if defined(_WIN32)
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

}  // namespace

OutputFile::~OutputFile()
{
  if (!mTemporary.empty() && !mCommitted) std::remove(mTemporary.c_str());
}

bool OutputFile::Create(const std::string& destination, std::string& error)
{
  std::error_code ec;
  if (std::filesystem::is_directory(destination, ec))
  {
    error = "cannot write " + destination + ": it is a folder";
    return false;
  }
  const std::string folder = FolderOf(destination);
  const std::string stem = folder + "." + destination.substr(folder.size()) + "." + std::to_string(ProcessId()) + ".";
  static int counter = 0;
  // Another file may hold a name already; a few more tries find a free one.
  for (int tries = 0; tries < 100; ++tries)
  {
    const std::string name = stem + std::to_string(counter++);
    if (CreateNew(name) >= 0)
    {
      mDestination = destination;
      mTemporary = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  error = "cannot write " + destination + ": " + std::strerror(errno);
  return false;
}

bool OutputFile::Commit(std::string& error)
{
#if defined(_WIN32)
  mCommitted = MoveFileExA(mTemporary.c_str(), mDestination.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (!mCommitted) error = "cannot write " + mDestination + ": error " + std::to_string(GetLastError());
#else
  mCommitted = std::rename(mTemporary.c_str(), mDestination.c_str()) == 0;
  if (!mCommitted) error = "cannot write " + mDestination + ": " + std::strerror(errno);
#endif
  return mCommitted;
}

std::string SameFileError(const std::string& name, const std::string& output, const std::vector<ReadFile>& read)
{
  for (const auto& [what, path] : read)
  {
    std::error_code ec;
    if (!path.empty() && std::filesystem::equivalent(output, path, ec))
      return name + " " + output + " is the same file as " + what + " " + path;
  }
  return {};
}

}  // namespace qohost

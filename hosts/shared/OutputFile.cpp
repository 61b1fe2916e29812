#include "hosts/shared/OutputFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "hosts/shared/StandardStreams.h"
#endif

namespace qohost {

namespace {

namespace fs = std::filesystem;

// The temporary files a stopped host removes. A slot is filled before its file
// is made and emptied once the file is renamed or removed. A signal handler
// reads the table on POSIX, calling only what is safe there (unlinkat, signal,
// raise); on Windows a console event handler, on a thread of its own.
struct Slot
{
  volatile std::sig_atomic_t live;
  FileId id;  // the file made at the name
#if defined(_WIN32)
  wchar_t path[4096];
#else
  int folder;  // held open by the file's OutputFile while the slot is live
  char name[4096];
#endif
};

// The hosts write one file at a time; the room is for a command that writes more.
Slot gSlots[4];

void Unlink(const Slot& slot)
{
#if defined(_WIN32)
  // The writer's handle allows it while open; the file goes once it is closed.
  DeleteFileW(slot.path);
#else
  unlinkat(slot.folder, slot.name, 0);
#endif
}

// Whether the slot's name still leads to the file made there: another process
// may have put a file of its own at the name since, which is not the host's to
// rename or remove.
bool Owns(const Slot& slot)
{
  FileId now;
#if defined(_WIN32)
  const bool found = IdOfName(slot.path, now);
#else
  const bool found = IdOfName(slot.folder, slot.name, now);
#endif
  return found && now.volume == slot.id.volume && now.index == slot.id.index;
}

void Remove(const Slot& slot)
{
  if (Owns(slot)) Unlink(slot);
}

void RemoveLive()
{
  for (const Slot& slot : gSlots)
  {
    if (slot.live) Remove(slot);
  }
}

#if defined(_WIN32)

// Holds a console event's removals back while a file and its slot change together.
class HoldStops
{
public:
  HoldStops() : mLock(Lock()) {}

  static std::mutex& Lock()
  {
    static std::mutex lock;
    return lock;
  }

private:
  std::lock_guard<std::mutex> mLock;
};

// Runs on a thread of its own.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
  const std::lock_guard<std::mutex> hold(HoldStops::Lock());
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) RemoveLive();
  // The default handling ends the process.
  return FALSE;
}

void WatchForStops()
{
  static const bool watching = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
  (void)watching;
}

#else

extern "C" void OnStopSignal(int signal)
{
  RemoveLive();
  // Blocked until the handler returns; then the default action ends the process.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Every signal whose default action ends the process, but those the system
// sends for a fault of the process itself (a crash).
sigset_t StopSignals()
{
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM,
                     SIGPROF, SIGIO, SIGPWR, SIGSTKFLT})
    sigaddset(&set, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
  return set;
}

void WatchForStops()
{
  static bool watching = false;
  if (watching) return;
  watching = true;
  struct sigaction action
  {};
  action.sa_handler = OnStopSignal;
  action.sa_mask = StopSignals();
  for (int signal = 1; signal < NSIG; ++signal)
  {
    struct sigaction before
    {};
    // A signal ignored from the start (nohup) stays ignored, and one with a
    // handler already (a sanitizer's) keeps it.
    if (sigismember(&action.sa_mask, signal) == 1 && sigaction(signal, nullptr, &before) == 0 &&
        before.sa_handler == SIG_DFL)
      sigaction(signal, &action, nullptr);
  }
}

// Holds the stop signals back while a file and its slot change together.
class HoldStops
{
public:
  HoldStops()
  {
    const sigset_t stops = StopSignals();
    pthread_sigmask(SIG_BLOCK, &stops, &mBefore);
  }
  ~HoldStops() { pthread_sigmask(SIG_SETMASK, &mBefore, nullptr); }

private:
  sigset_t mBefore;
};

#endif

// A free slot holding the file's name in its folder; -1 with errno when none is
// free or the name does not fit.
int Keep(const Folder& folder, const std::string& name)
{
#if defined(_WIN32)
  const std::wstring native = FileCallName(folder.PathOf(name));
  const auto text = [](Slot & slot) -> auto&
  {
    return slot.path;
  };
#else
  const std::string& native = name;
  const auto text = [](Slot & slot) -> auto&
  {
    return slot.name;
  };
#endif
  Slot* const slot = std::find_if(std::begin(gSlots), std::end(gSlots), [](const Slot& s) { return !s.live; });
  if (slot == std::end(gSlots) || native.size() >= std::size(text(*slot)))
  {
    errno = slot == std::end(gSlots) ? EMFILE : ENAMETOOLONG;
    return -1;
  }
  std::copy(native.begin(), native.end(), text(*slot));
  text(*slot)[native.size()] = 0;
#if !defined(_WIN32)
  slot->folder = folder.Descriptor();
#endif
  // The name is whole before the handler may read it.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot->live = 1;
  return static_cast<int>(slot - gSlots);
}

void Forget(int slot)
{
  if (slot >= 0) gSlots[slot].live = 0;
}

int ProcessId()
{
#if defined(_WIN32)
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

// A kind as a line names it.
const char* KindName(FileKind kind)
{
  switch (kind)
  {
    case FileKind::Folder: return "a folder";
    case FileKind::Pipe: return "a pipe";
    case FileKind::Device: return "a device";
    case FileKind::Missing:
    case FileKind::Regular: break;
  }
  return "a file";
}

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

// The bytes of the longest start of name that counts at most room against a
// folder's name limit, cut between UTF-8 characters.
size_t FittingBytes(const std::string& name, size_t room)
{
  size_t end = 0, used = 0;
  while (end < name.size())
  {
    size_t next = end + 1;
    while (next < name.size() && (static_cast<unsigned char>(name[next]) & 0xC0) == 0x80) ++next;
    used += NameUnits(next - end);
    if (used > room) break;
    end = next;
  }
  return end;
}

// Whether path is folder or lies in it, its own folder's links followed.
bool Inside(const fs::path& path, const fs::path& folder)
{
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  const fs::path where = fs::weakly_canonical(absolute.parent_path(), ec) / absolute.filename();
  const fs::path root = fs::canonical(folder, ec);
  if (ec) return false;
  return std::mismatch(root.begin(), root.end(), where.begin(), where.end()).first == root.end();
}

}  // namespace

OutputFile::~OutputFile()
{
  mStream.Close();
#if !defined(_WIN32)
  if (mHeld >= 0) close(mHeld);
#endif
  if (mTemporary.empty() || mCommitted) return;
  HoldStops hold;
  Remove(gSlots[mSlot]);
  Forget(mSlot);
}

bool OutputFile::Prepare(const std::string& destination, const char* seekingFormat, std::string& error)
{
  mDestination = destination;
  mSeekingFormat = seekingFormat;
  // The name that leads to the destination's file from here on.
  std::string file = destination;
#if !defined(_WIN32)
  // Held without being opened to read or write: no device's open runs, no FIFO waits.
  mHeld = open(destination.c_str(), O_PATH | O_CLOEXEC);
  const int why = errno;
  if (mHeld >= 0)
  {
    file = "/proc/self/fd/" + std::to_string(mHeld);
  }
  else if (InSystemFolder(destination))
  {
    // Never made there; nor opened by the name later, when it may lead to a file the command opened meanwhile.
    error = WriteError(std::strerror(why));
    return false;
  }
#endif
  switch (KindOf(file))
  {
    case FileKind::Missing: return true;
    case FileKind::Regular:
#if !defined(_WIN32)
      mCopy = InSystemFolder(destination);
      if (mCopy) mInPlace = file;
#endif
      break;
    case FileKind::Folder: error = WriteError("it is a folder"); return false;
    case FileKind::Pipe:
      // Refused without waiting for a reader; one that waits already is let go.
      if (seekingFormat)
      {
        ReleaseReader(file);
        error = CannotSeek();
        return false;
      }
      mInPlace = file;
      break;
    case FileKind::Device: mInPlace = file; return true;
  }
#if !defined(_WIN32)
  KeepTextOutOf(file);
#endif
  return true;
}

bool OutputFile::Create(std::string& error)
{
  if (mInPlace.empty()) return CreateTemporary(error);
#if !defined(_WIN32)
  if (mCopy) return CreateUnnamed(error);
#endif
  if (!mStream.OpenToWrite(mInPlace))
  {
    error = WriteError(mStream.Error());
    return false;
  }
  if (mSeekingFormat && !mStream.CanSeek())
  {
    mStream.Close();
    error = CannotSeek();
    return false;
  }
  return true;
}

std::string OutputFile::CannotSeek() const
{
  return WriteError(std::string("it is a pipe or terminal, and a ") + mSeekingFormat +
                    " file's header is written last");
}

bool OutputFile::CreateTemporary(std::string& error)
{
  const std::string folder = FolderOf(mDestination);
  const std::string name = mDestination.substr(folder.size());
  const size_t limit = NameLimit(folder);
  std::string why;
  if (FittingBytes(name, limit) < name.size()) why = std::strerror(ENAMETOOLONG);
  if (!why.empty() || !mFolder.Open(folder, why))
  {
    error = WriteError(why);
    return false;
  }
  WatchForStops();
  static int counter = 0;
  // Another file may hold a name already; a few more tries find a free one.
  for (int tries = 0; tries < 100; ++tries)
  {
    const std::string suffix = "." + std::to_string(ProcessId()) + "." + std::to_string(counter++);
    // The temporary's name takes a dot and the suffix more than the destination's; a long name gives way.
    const size_t room = limit > suffix.size() + 1 ? limit - suffix.size() - 1 : 0;
    const std::string temporary = "." + name.substr(0, FittingBytes(name, room)) + suffix;
    HoldStops hold;
    const int slot = Keep(mFolder, temporary);
    if (slot < 0)
    {
      error = WriteError(std::strerror(errno));
      return false;
    }
    if (mStream.CreateNew(mFolder, temporary))
    {
      if (mStream.Id(gSlots[slot].id))
      {
        mTemporary = temporary;
        mSlot = slot;
        return true;
      }
      Unlink(gSlots[slot]);
      Forget(slot);
      break;
    }
    Forget(slot);
    if (!mStream.NameTaken()) break;
  }
  error = WriteError(mStream.Error());
  return false;
}

#if !defined(_WIN32)

bool OutputFile::CreateUnnamed(std::string& error)
{
  // Opened now, so that a file the host may not write is refused before any work.
  if (!mTarget.OpenToWrite(mInPlace))
  {
    error = WriteError(mTarget.Error());
    return false;
  }
  // Beside the file where its folder takes one, so that the copy stays in its file system.
  std::error_code ec;
  const fs::path path = fs::read_symlink("/proc/self/fd/" + std::to_string(mHeld), ec);
  const char* temporary = std::getenv("TMPDIR");
  const std::string folders[] = {path.is_absolute() ? path.parent_path().string() : std::string(),
                                 temporary ? temporary : "", "/tmp"};
  // A named file that stands in for an unnamed one lives for a moment.
  HoldStops hold;
  for (const std::string& folder : folders)
  {
    if (!folder.empty() && mStream.CreateUnnamed(folder)) return true;
  }
  error = WriteError("no file to render into first: " + mStream.Error());
  return false;
}

// A stop signal waits for the copy: then the file holds the whole render.
bool OutputFile::CopyIntoTarget(std::string& error)
{
  HoldStops hold;
  std::vector<char> buffer(1 << 20);
  File* failed = mStream.Seek(0, SEEK_SET) != 0 ? &mStream : !mTarget.Truncate() ? &mTarget : nullptr;
  for (int64_t got = 1; !failed && got > 0;)
  {
    got = mStream.Read(buffer.data(), static_cast<int64_t>(buffer.size()));
    if (got < 0)
      failed = &mStream;
    else if (!mTarget.Write(buffer.data(), got))
      failed = &mTarget;
  }
  if (!mTarget.Close() && !failed) failed = &mTarget;
  mStream.Close();
  if (failed)
  {
    error = WriteError(failed->Error());
    return false;
  }
  mCommitted = true;
  return true;
}

#endif

std::string OutputFile::WriteError(const std::string& why) const
{
  return "cannot write " + mDestination + ": " + why;
}

bool OutputFile::Commit(std::string& error)
{
#if !defined(_WIN32)
  if (mCopy) return CopyIntoTarget(error);
#endif
  if (!mStream.Close())
  {
    error = WriteError(mStream.Error());
    return false;
  }
  if (mTemporary.empty())
  {
    mCommitted = true;
    return true;
  }
  const std::string name = mDestination.substr(FolderOf(mDestination).size());
  HoldStops hold;
  // A node made at the destination since Create is kept, not replaced.
  const FileKind now = mFolder.KindOf(name);
  if (now != FileKind::Missing && now != FileKind::Regular)
  {
    error = WriteError(std::string("it became ") + KindName(now) + " while it was written, and is kept as it is");
    return false;
  }
  if (!Owns(gSlots[mSlot]))
  {
    error = WriteError("another file took the place of its temporary file " + mTemporary +
                       " while it was written; both are left as they are");
    return false;
  }
  std::string why;
  mCommitted = mFolder.Rename(mTemporary, name, why);
  if (!mCommitted)
  {
    error = WriteError(why);
    return false;
  }
  Forget(mSlot);
  return true;
}

std::string SameFileError(const std::string& name, const std::string& output, const std::vector<ReadFile>& read,
                          const ReadFile& module)
{
  const fs::path out = PathOf(output);
  for (const auto& [what, path] : read)
  {
    std::error_code ec;
    if (!path.empty() && fs::equivalent(out, PathOf(path), ec))
      return name + " " + output + " is the same file as " + what + " " + path;
  }
  std::error_code ec;
  const fs::path bundle = PathOf(module.second);
  if (fs::is_directory(bundle, ec) && Inside(out, bundle))
    return name + " " + output + " is inside " + module.first + " " + module.second;
  return {};
}

}  // namespace qohost

/*
 * Implements the File.h calls twice, chosen at compile time: on Windows with handles opened by
 * CreateFileW under the wide full-path name, on POSIX with descriptors. Every File open first
 * closes what the File held, then goes through Opened(), which clears the earlier reason and
 * records the system's reason if the open failed. After that, each failing call records its own
 * reason through NoteFailure. A Folder keeps a path on Windows and a folder descriptor on POSIX,
 * and CreateNew, KindOf and Rename resolve names against it.
 */
#include "hosts/shared/File.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>

#include "platform/containers/WideText.h"
#else
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qohost {

#if defined(_WIN32)

namespace {

// The C library's words for the system's errors, as the hosts print on POSIX.
std::string ReasonFor(DWORD code)
{
  // Only these Windows codes map to an errno, whose strerror text matches what the POSIX build
  // prints; any other code N gives "error N".
  static const struct
  {
    DWORD code;
    int errnum;
  } kKnown[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},    {ERROR_PATH_NOT_FOUND, ENOENT},   {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES}, {ERROR_FILE_EXISTS, EEXIST},      {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DISK_FULL, ENOSPC},         {ERROR_HANDLE_DISK_FULL, ENOSPC}, {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_INVALID_NAME, EINVAL},      {ERROR_DIRECTORY, ENOTDIR},       {ERROR_INVALID_HANDLE, EBADF}};
  for (const auto& known : kKnown)
  {
    if (known.code == code) return std::strerror(known.errnum);
  }
  return "error " + std::to_string(code);
}

// A name that is not UTF-8 gives an empty wide name, so the call reports ERROR_INVALID_NAME and
// callers reading GetLastError still find a reason.
HANDLE Open(const std::string& path, DWORD access, DWORD disposition, DWORD flags)
{
  const std::wstring wide = FileCallName(path);
  if (wide.empty())
  {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                     flags, nullptr);
}

bool IdOfHandle(HANDLE handle, FileId& id)
{
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return false;
  // The file index is the high half shifted up 32 bits, ORed with the low half; with the volume
  // serial it names the file whatever path reached it.
  id = {information.dwVolumeSerialNumber, (uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
  return true;
}

}  // namespace

std::filesystem::path PathOf(const std::string& name)
{
  return std::filesystem::path(WideFromUtf8(name));
}

bool IdOfName(const wchar_t* path, FileId& id)
{
  // No access is asked for. FILE_FLAG_BACKUP_SEMANTICS lets a folder open, and
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target, like
  // AT_SYMLINK_NOFOLLOW on POSIX.
  const HANDLE handle = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool found = IdOfHandle(handle, id);
  CloseHandle(handle);
  return found;
}

std::wstring FileCallName(const std::string& path)
{
  const std::wstring wide = WideFromUtf8(path);
  if (wide.empty()) return wide;
  // Called with size 0, it returns the room needed, terminator included. Filled, it returns the
  // length without the terminator, so 0 or a result not below the size means failure or too little
  // room, and the wide name is used as given.
  std::wstring full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return wide;
  full.resize(length);
  // For example, C:\a becomes \\?\C:\a, and \\srv\x loses one backslash to become \\?\UNC\srv\x.
  // Names that already start \\. or \\? are returned as the system gave them.
  const bool drive = full.size() >= 3 && full[1] == L':' && full[2] == L'\\';
  const bool share = full.size() >= 3 && full.compare(0, 2, L"\\\\") == 0 && full[2] != L'.' && full[2] != L'?';
  if (drive) return L"\\\\?\\" + full;
  if (share) return L"\\\\?\\UNC" + full.substr(1);
  return full;
}

bool InSystemFolder(const std::string&)
{
  return false;
}

FileKind KindOf(const std::string& path)
{
  // No access asked: files, pipes and folders open, and nothing is locked.
  HANDLE handle = Open(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE)
  {
    const DWORD why = GetLastError();
    // Only the two not-found codes mean Missing; any other failure gets a second try.
    if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND) return FileKind::Missing;
    // A console opens only for reading or writing.
    handle = Open(path, GENERIC_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE) return FileKind::Device;
  }
  FileKind kind = FileKind::Device;
  BY_HANDLE_FILE_INFORMATION information{};
  // A disk handle is a Folder only when its attributes can be read and show the directory bit.
  // Consoles, NUL and unknown types stay Device.
  switch (GetFileType(handle))
  {
    case FILE_TYPE_DISK:
      kind = GetFileInformationByHandle(handle, &information) &&
                 (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
               ? FileKind::Folder
               : FileKind::Regular;
      break;
    case FILE_TYPE_PIPE: kind = FileKind::Pipe; break;
    default: break;
  }
  CloseHandle(handle);
  return kind;
}

size_t NameLimit(const std::string&)
{
  return 255;
}

size_t NameUnits(size_t utf8Bytes)
{
  // A four-byte UTF-8 character is a UTF-16 surrogate pair; e.g. 100 of them count 200 against the
  // limit of 255.
  return utf8Bytes == 4 ? 2 : 1;
}

bool File::OpenToRead(const std::string& path)
{
  Close();
  mHandle = Open(path, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  return Opened();
}

Folder::~Folder() = default;

bool Folder::Open(const std::string& path, std::string&)
{
  // Only the path is kept, and nothing is checked until a file in it is opened.
  mPath = path;
  return true;
}

FileKind Folder::KindOf(const std::string& name) const
{
  return qohost::KindOf(PathOf(name));
}

bool Folder::Rename(const std::string& from, const std::string& to, std::string& error) const
{
  // MOVEFILE_REPLACE_EXISTING lets the new name replace an existing file, as renameat does on
  // POSIX.
  if (MoveFileExW(FileCallName(PathOf(from)).c_str(), FileCallName(PathOf(to)).c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  error = ReasonFor(GetLastError());
  return false;
}

bool File::CreateNew(const Folder& folder, const std::string& name)
{
  Close();
  mHandle = Open(folder.PathOf(name), GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
  // Tested right after the open, while the last error is still the open's; CREATE_NEW reports a
  // taken name as ERROR_FILE_EXISTS.
  mNameTaken = mHandle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS;
  return Opened();
}

bool File::OpenToWrite(const std::string& path)
{
  Close();
  mHandle = Open(path, GENERIC_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  return Opened();
}

int64_t File::Read(void* to, int64_t bytes)
{
  int64_t done = 0;
  while (done < bytes)
  {
    // ReadFile takes a 32-bit count, so reads go in pieces of at most 1 << 30 bytes. A read of 0
    // bytes is the end, so asking for 100 bytes of a 60-byte file returns 60.
    const DWORD piece = static_cast<DWORD>(std::min<int64_t>(bytes - done, 1 << 30));
    DWORD got = 0;
    if (!ReadFile(mHandle, static_cast<char*>(to) + done, piece, &got, nullptr))
    {
      NoteFailure();
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool File::Write(const void* from, int64_t bytes)
{
  int64_t done = 0;
  while (done < bytes)
  {
    // Writes go in the same pieces, each advancing by what the call reports written.
    const DWORD piece = static_cast<DWORD>(std::min<int64_t>(bytes - done, 1 << 30));
    DWORD put = 0;
    if (!WriteFile(mHandle, static_cast<const char*>(from) + done, piece, &put, nullptr))
    {
      NoteFailure();
      return false;
    }
    done += put;
  }
  return true;
}

int64_t File::Seek(int64_t offset, int whence)
{
  // Any whence other than SEEK_SET or SEEK_CUR is taken as SEEK_END.
  const DWORD method = whence == SEEK_SET ? FILE_BEGIN : whence == SEEK_CUR ? FILE_CURRENT : FILE_END;
  LARGE_INTEGER distance{}, position{};
  distance.QuadPart = offset;
  if (SetFilePointerEx(mHandle, distance, &position, method)) return position.QuadPart;
  NoteFailure();
  return -1;
}

int64_t File::Length()
{
  LARGE_INTEGER size{};
  if (GetFileSizeEx(mHandle, &size)) return size.QuadPart;
  NoteFailure();
  return -1;
}

bool File::CanSeek()
{
  LARGE_INTEGER position{};
  // Pipes count as unseekable by their type. For others, a zero move from the current position
  // succeeds only where the handle can seek, and it moves nothing.
  return GetFileType(mHandle) != FILE_TYPE_PIPE && SetFilePointerEx(mHandle, position, nullptr, FILE_CURRENT);
}

bool File::Id(FileId& id)
{
  if (IdOfHandle(mHandle, id)) return true;
  NoteFailure();
  return false;
}

bool File::Close()
{
  // Null means nothing is held. Both Close and a failed open leave null, not INVALID_HANDLE_VALUE,
  // so closing twice does nothing.
  if (!mHandle) return true;
  const bool closed = CloseHandle(mHandle) != 0;
  mHandle = nullptr;
  if (!closed) NoteFailure();
  return closed;
}

bool File::Opened()
{
  // A reason of an earlier try is no reason of this file's.
  mError.clear();
  if (mHandle != INVALID_HANDLE_VALUE) return true;
  // Replaces INVALID_HANDLE_VALUE so that Close and the destructor see nothing to close.
  mHandle = nullptr;
  NoteFailure();
  return false;
}

void File::NoteFailure()
{
  mError = ReasonFor(GetLastError());
}

void ReleaseReader(const std::string& path)
{
  // A name that cannot be opened is ignored.
  const HANDLE handle = Open(path, GENERIC_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

#else

std::filesystem::path PathOf(const std::string& name)
{
  // u8path reads the bytes as UTF-8.
  return std::filesystem::u8path(name);
}

namespace {

FileKind KindOfStatus(const struct stat& status)
{
  if (S_ISREG(status.st_mode)) return FileKind::Regular;
  if (S_ISDIR(status.st_mode)) return FileKind::Folder;
  // Sockets count as pipes along with FIFOs; block and character devices, and anything else, are
  // Device.
  if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return FileKind::Pipe;
  return FileKind::Device;
}

FileId IdOfStatus(const struct stat& status)
{
  return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

}  // namespace

bool IdOfName(int folder, const char* name, FileId& id)
{
  struct stat status
  {};
  // fstatat takes a folder descriptor and C strings, so no allocation is needed here.
  if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  id = IdOfStatus(status);
  return true;
}

bool InSystemFolder(const std::string& path)
{
  namespace fs = std::filesystem;
  std::error_code ec;
  // lexically_normal folds . and .., so /tmp/../dev/null is seen as /dev/null by its words alone.
  const fs::path absolute = fs::absolute(path, ec).lexically_normal();
  // A link to /dev among the folders leads there too.
  const fs::path folder = fs::weakly_canonical(absolute.parent_path(), ec) / "";
  for (const std::string& named : {absolute.string(), folder.string()})
  {
    for (const char* system : {"/dev/", "/proc/"})
    {
      if (named.compare(0, std::strlen(system), system) == 0) return true;
    }
  }
  return false;
}

FileKind KindOf(const std::string& path)
{
  struct stat status
  {};
  // stat follows links, so a link to a folder is a Folder; any stat failure counts as Missing.
  return stat(path.c_str(), &status) == 0 ? KindOfStatus(status) : FileKind::Missing;
}

Folder::~Folder()
{
  // -1 means Open failed or was never called.
  if (mFd >= 0) close(mFd);
}

bool Folder::Open(const std::string& path, std::string& error)
{
  // O_DIRECTORY makes the open fail for anything but a folder. O_PATH opens it only as a reference
  // for the *at calls.
  mFd = open(path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (mFd < 0) error = std::strerror(errno);
  return mFd >= 0;
}

FileKind Folder::KindOf(const std::string& name) const
{
  struct stat status
  {};
  // Flag 0 follows links, unlike IdOfName.
  return fstatat(mFd, name.c_str(), &status, 0) == 0 ? KindOfStatus(status) : FileKind::Missing;
}

bool Folder::Rename(const std::string& from, const std::string& to, std::string& error) const
{
  if (renameat(mFd, from.c_str(), mFd, to.c_str()) == 0) return true;
  error = std::strerror(errno);
  return false;
}

size_t NameLimit(const std::string& folder)
{
  // pathconf answers -1 when there is no limit or none can be found, and 255 is used then.
  const long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<size_t>(limit) : 255;
}

size_t NameUnits(size_t utf8Bytes)
{
  return utf8Bytes;
}

bool File::OpenToRead(const std::string& path)
{
  Close();
  mFd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status
  {};
  // open with O_RDONLY succeeds on a folder, so one is closed again and set as EISDIR, which
  // Opened records as the reason.
  if (mFd >= 0 && fstat(mFd, &status) == 0 && S_ISDIR(status.st_mode))
  {
    close(mFd);
    mFd = -1;
    errno = EISDIR;
  }
  return Opened();
}

bool File::CreateNew(const Folder& folder, const std::string& name)
{
  Close();
  // 0666 lets the umask decide, as for any new file.
  mFd = openat(folder.Descriptor(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // Taken before Opened runs, while errno is still the open's.
  mNameTaken = mFd < 0 && errno == EEXIST;
  return Opened();
}

bool File::OpenToWrite(const std::string& path)
{
  Close();
  // O_NOCTTY keeps a terminal from becoming the controlling one. Without O_CREAT or O_TRUNC,
  // nothing is created or emptied.
  mFd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  return Opened();
}

bool File::CreateUnnamed(const std::string& folder)
{
  Close();
  // O_TMPFILE makes a file that has no name in the folder; 0600 limits it to the owner.
  mFd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // A file system without such files takes a named one, unlinked at once.
  if (mFd < 0 && (errno == EOPNOTSUPP || errno == EISDIR))
  {
    std::string name = folder + "/.qo-render.XXXXXX";
    // mkostemp replaces the six Xs in place with a unique suffix, which is why the name is a
    // mutable string. Unlinking it at once leaves only the descriptor.
    mFd = mkostemp(name.data(), O_CLOEXEC);
    if (mFd >= 0) unlink(name.c_str());
  }
  return Opened();
}

bool File::Truncate()
{
  // Sets the length to 0 and leaves the position where it was.
  if (ftruncate(mFd, 0) == 0) return true;
  NoteFailure();
  return false;
}

int64_t File::Read(void* to, int64_t bytes)
{
  int64_t done = 0;
  while (done < bytes)
  {
    const ssize_t got = read(mFd, static_cast<char*>(to) + done, static_cast<size_t>(bytes - done));
    // A call interrupted by a signal is retried. A short read loops for the rest, and 0 is the end
    // of the file.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
    {
      NoteFailure();
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool File::Write(const void* from, int64_t bytes)
{
  int64_t done = 0;
  while (done < bytes)
  {
    const ssize_t put = write(mFd, static_cast<const char*>(from) + done, static_cast<size_t>(bytes - done));
    // Interrupted writes are retried, and a short write continues from where it stopped.
    if (put < 0 && errno == EINTR) continue;
    if (put < 0)
    {
      NoteFailure();
      return false;
    }
    done += put;
  }
  return true;
}

int64_t File::Seek(int64_t offset, int whence)
{
  // whence goes to lseek unchanged.
  const off_t position = lseek(mFd, static_cast<off_t>(offset), whence);
  if (position < 0) NoteFailure();
  return position;
}

int64_t File::Length()
{
  struct stat status
  {};
  if (fstat(mFd, &status) == 0) return status.st_size;
  NoteFailure();
  return -1;
}

bool File::CanSeek()
{
  // lseek fails on pipes, FIFOs and sockets and moves nothing elsewhere; no reason is recorded
  // either way.
  return lseek(mFd, 0, SEEK_CUR) >= 0;
}

bool File::Id(FileId& id)
{
  struct stat status
  {};
  if (fstat(mFd, &status) != 0)
  {
    NoteFailure();
    return false;
  }
  id = IdOfStatus(status);
  return true;
}

bool File::Close()
{
  if (mFd < 0) return true;
  const bool closed = close(mFd) == 0;
  // The descriptor is dropped even when close reports an error.
  mFd = -1;
  if (!closed) NoteFailure();
  return closed;
}

bool File::Opened()
{
  // A reason of an earlier try is no reason of this file's.
  mError.clear();
  if (mFd >= 0) return true;
  NoteFailure();
  return false;
}

void File::NoteFailure()
{
  mError = std::strerror(errno);
}

void ReleaseReader(const std::string& path)
{
  // O_NONBLOCK keeps the open from waiting for a reader. With no reader the open fails and is
  // ignored; with one, the close gives the reader the end.
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) close(fd);
}

#endif

}  // namespace qohost

#pragma once
// Files by UTF-8 name, as the test hosts open them: a descriptor on POSIX, a
// handle through the wide interface on Windows (opened with every sharing mode,
// so that a file still open can be deleted). A failure keeps the system's reason.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace qohost {

// The path of a UTF-8 name; empty for a name that is not UTF-8.
std::filesystem::path PathOf(const std::string& name);

#if defined(_WIN32)
// The name a Windows file call takes for a UTF-8 path: its full path, prefixed
// \\?\ (\\?\UNC\ for a share) so that no 260-character limit applies; a
// device (NUL, CON) as the system names it, \\.\NUL. Empty for a name that is
// not UTF-8.
std::wstring FileCallName(const std::string& path);
#endif

// Whether the path, made absolute by its words alone, lies under /dev/ or
// /proc/, whose names the system keeps: such a file is written as it is, never
// replaced or created. Never on Windows.
bool InSystemFolder(const std::string& path);

// What a path names, links followed. On Windows a name that cannot be opened
// for a reason other than its absence is taken as a device: writing to it says why.
enum class FileKind
{
  Missing,
  Regular,
  Folder,
  Pipe,  // a FIFO or a socket
  Device
};
FileKind KindOf(const std::string& path);

// The longest name a folder ("" for the current one) takes for a file in it, in
// the units of NameUnits.
size_t NameLimit(const std::string& folder);
// What one UTF-8 character of that many bytes counts against the limit: its
// bytes on POSIX, its UTF-16 units on Windows.
size_t NameUnits(size_t utf8Bytes);

class File
{
public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { Close(); }

  bool OpenToRead(const std::string& path);
  // Fails when the name is taken, and NameTaken() says so.
  bool CreateNew(const std::string& path);
  bool NameTaken() const { return mNameTaken; }
  // An existing file or device as it is, never created: a regular file is
  // emptied, a terminal never becomes the host's own.
  bool OpenToWrite(const std::string& path);

  // Bytes read, fewer than asked only at the end; -1 on a failure.
  int64_t Read(void* to, int64_t bytes);
  bool Write(const void* from, int64_t bytes);
  // The position after the seek; -1 on a failure. whence as for lseek.
  int64_t Seek(int64_t offset, int whence);
  int64_t Length();
  bool CanSeek();
  // False when the system reports a failure on closing.
  bool Close();
#if !defined(_WIN32)
  // For a library that reads the file itself.
  int Descriptor() const
  {
    return mFd;
  }
#endif

  // The system's reason for the last failure ("No such file or directory").
  const std::string& Error() const
  {
    return mError;
  }

private:
  // Keeps the reason when the open failed.
  bool Opened();
  void NoteFailure();

#if defined(_WIN32)
  void* mHandle = nullptr;
#else
  int mFd = -1;
#endif
  std::string mError;
  bool mNameTaken = false;
};

// Opens a pipe for writing, without waiting, and closes it at once: a reader
// waiting on a FIFO sees its end.
void ReleaseReader(const std::string& path);

// Renames from over to, replacing it; false with the system's reason.
bool RenameFile(const std::string& from, const std::string& to, std::string& error);

}  // namespace qohost

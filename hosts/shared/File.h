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

// Whether the path lies under /dev/ or /proc/, whose names the system keeps:
// by its words made absolute, or by its folder with links followed. Such a file
// is written as it is, never replaced or created. Never on Windows.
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

// Which file a file is, whatever names it: its device and inode on POSIX, its
// volume and file index on Windows.
struct FileId
{
  uint64_t volume = 0;
  uint64_t index = 0;
};

// The file that a name leads to, its last link not followed; false when there
// is none. Safe in a signal handler on POSIX.
#if defined(_WIN32)
bool IdOfName(const wchar_t* path, FileId& id);
#else
bool IdOfName(int folder, const char* name, FileId& id);
#endif

// A folder where files are made and renamed: on POSIX held by a descriptor, so
// that its files stay its own when it is moved meanwhile; on Windows by its path.
class Folder
{
public:
  Folder() = default;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();

  // "" is the current folder. False with the system's reason.
  bool Open(const std::string& path, std::string& error);
  // What a name in it names, links followed.
  FileKind KindOf(const std::string& name) const;
  // Renames from over to, both names in it; false with the system's reason.
  bool Rename(const std::string& from, const std::string& to, std::string& error) const;
#if defined(_WIN32)
  // The path of a name in it.
  std::string PathOf(const std::string& name) const
  {
    return mPath + name;
  }
#else
  int Descriptor() const
  {
    return mFd;
  }
#endif

private:
#if defined(_WIN32)
  std::string mPath;
#else
  int mFd = -1;
#endif
};

class File
{
public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { Close(); }

  bool OpenToRead(const std::string& path);
  // A new file of that name in the folder; fails when the name is taken, and
  // NameTaken() says so.
  bool CreateNew(const Folder& folder, const std::string& name);
  bool NameTaken() const { return mNameTaken; }
  // An existing file or device as it is, never created nor emptied; a terminal
  // never becomes the host's own.
  bool OpenToWrite(const std::string& path);
#if !defined(_WIN32)
  // A file of no name in the folder, to read and write, gone once closed; fails
  // where the folder cannot take one.
  bool CreateUnnamed(const std::string& folder);
  bool Truncate();
#endif

  // Bytes read, fewer than asked only at the end; -1 on a failure.
  int64_t Read(void* to, int64_t bytes);
  bool Write(const void* from, int64_t bytes);
  // The position after the seek; -1 on a failure. whence as for lseek.
  int64_t Seek(int64_t offset, int whence);
  int64_t Length();
  bool CanSeek();
  bool Id(FileId& id);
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
  // Keeps the reason when the open failed, and drops an earlier try's.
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

}  // namespace qohost

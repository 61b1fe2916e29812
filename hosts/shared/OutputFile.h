#pragma once
// The files the test hosts write. A regular file, or a new name, is filled
// under a temporary name in its destination's folder and renamed over the
// destination only when whole, so a run that fails, or that a signal or a
// console event stops, leaves no part of a file and the file that was there as
// it was. A regular file under /dev or /proc is filled from an unnamed file once
// the render is whole. A device, pipe or socket named as the destination is
// written as it is.

#include <string>
#include <utility>
#include <vector>

#include "hosts/shared/File.h"

namespace qohost {

class OutputFile
{
public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~OutputFile();

  // Looks at the destination as the command starts, before it opens any other
  // file, and without opening the destination to write: on POSIX it holds on to
  // the file the name leads to now, which the command writes later whatever
  // the name leads to then. Refuses a folder, and for a format that goes back to
  // its header at the end (seekingFormat, "WAV") a pipe. When the destination is
  // the file of standard output or standard error, the text meant for that
  // stream goes to the other one from here on. False with a one-line reason
  // naming the destination.
  bool Prepare(const std::string& destination, const char* seekingFormat, std::string& error);
  // Opens where the writer writes, once every other check has passed; refuses a
  // terminal for a seeking format. False with a one-line reason.
  bool Create(std::string& error);
  const std::string& Destination() const { return mDestination; }
  // Where the writer writes.
  File& Stream() { return mStream; }
  // "cannot write DESTINATION: why".
  std::string WriteError(const std::string& why) const;
  // Closes the stream and renames the temporary file over the destination.
  // False with a reason.
  bool Commit(std::string& error);

private:
  bool CreateTemporary(std::string& error);
  std::string CannotSeek() const;
#if !defined(_WIN32)
  bool CreateUnnamed(std::string& error);
  bool CopyIntoTarget(std::string& error);
#endif

  std::string mDestination;
  const char* mSeekingFormat = nullptr;
  // The name Create opens to write the destination as it is; empty for a temporary.
  std::string mInPlace;
  std::string mTemporary;  // its name in mFolder, once made
  Folder mFolder;
  File mStream;
#if !defined(_WIN32)
  int mHeld = -1;  // the file the destination named at Prepare
  // A regular file written in place, through mInPlace: it takes the unnamed
  // file's bytes only when they are whole.
  bool mCopy = false;
  File mTarget;
#endif
  int mSlot = -1;  // the temporary's place among those a stopped host removes
  bool mCommitted = false;
};

// A file a command reads: what names it ("IN.wav") and its path.
using ReadFile = std::pair<std::string, std::string>;

// Empty when the output (named as a command names it, "OUT.wav") is none of the
// files read, through any path or link, and, when the module ("MODULE" and its
// path) is a bundle folder, lies outside it; else the usage error that says which
// it is.
std::string SameFileError(const std::string& name, const std::string& output, const std::vector<ReadFile>& read,
                          const ReadFile& module);

}  // namespace qohost

#pragma once
// The files the test hosts write. Each is filled under a temporary name in its
// destination's folder and renamed over the destination only when whole, so a
// run that fails leaves no part of a file and the file that was there as it was.

#include <string>
#include <utility>
#include <vector>

namespace qohost {

class OutputFile
{
public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~OutputFile();

  // Creates the temporary file, before any work, so that a destination that
  // cannot be written fails at once. False with a one-line reason naming it.
  bool Create(const std::string& destination, std::string& error);
  const std::string& Destination() const { return mDestination; }
  // Where the writer writes.
  const std::string& TemporaryPath() const { return mTemporary; }
  // Renames the temporary file over the destination. False with a reason.
  bool Commit(std::string& error);

private:
  std::string mDestination, mTemporary;
  bool mCommitted = false;
};

// A file a command reads: what names it ("IN.wav") and its path.
using ReadFile = std::pair<std::string, std::string>;

// Empty when the output (named as a command names it, "OUT.wav") is none of the
// files read, through any path or link; else the usage error that says which it is.
std::string SameFileError(const std::string& name, const std::string& output, const std::vector<ReadFile>& read);

}  // namespace qohost

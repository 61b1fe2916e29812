#pragma once
// The hosts' standard streams: none left closed, and none sharing a file with
// what a host writes.

#include <string>

namespace qohost {

// Opens the null device on each of standard input, output and error that is
// closed (a descriptor on POSIX, a handle on Windows), as standard tools do: a
// file the host opens then never takes its place, nor the text meant for it.
void OpenClosedStandardStreams();

#if !defined(_WIN32)
// When path leads to the file of standard output or standard error, the text
// meant for that stream goes to the other one from here on, or to the null
// device when both are that file.
void KeepTextOutOf(const std::string& path);
#endif

}  // namespace qohost

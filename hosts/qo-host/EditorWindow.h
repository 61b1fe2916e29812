#pragma once
// The platform's side of qo-host editor: the view's platform type, what its
// windows need around the command, and a window of qo-host's own that shows
// an attached view.

#include <cstdio>
#include <functional>
#include <string>

#include "hosts/qo-host/HostObjects.h"
#include "hosts/shared/OutputFile.h"

namespace qohost {

extern const char kEditorPlatformType[];

// Prints the reason after "qo-host editor: "; the exit status 1.
int EditorFail(const std::string& why);
// Runs body with what the platform's windows need set up around it.
int WithWindows(const std::function<int()>& body);
// Attaches the view to a window of width x height, shows it for several frames
// of the editor's timer, prints its size and, given a screenshot file, writes
// what the window shows there; then removes the view. The exit status.
int ShowInWindow(IPlugView* view, int width, int height, OutputFile* screenshot, FILE* out);

}  // namespace qohost

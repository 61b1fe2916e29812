#pragma once

#include <cstdint>

class IGraphics;
class PlugBase;

// The editor of the build's platform, made for a plug-in's constructor. Each
// build links exactly one definition: the deliverable the one of its platform
// (headless/PlatformEditorLinux.cpp, win/PlatformEditorWin.cpp,
// mac/PlatformEditorMac.cpp), tests and the bench the one of tests/support.
IGraphics* MakePlatformEditor(PlugBase* plug, int32_t width, int32_t height, int32_t frameRate);

#pragma once

#include "headless/IGraphicsHeadless.h"

// A windowless editor for tests that need an editor but no images.
class TestEditor : public IGraphicsHeadless
{
public:
  explicit TestEditor(PlugBase* plug = nullptr, int32_t width = 0, int32_t height = 0)
      : IGraphicsHeadless(plug, width, height, 0, "")
  {}
};

#pragma once

#include <cstdint>

// The editor, as far as the plug-in object calls it.
class IGraphics
{
public:
  virtual ~IGraphics();

  void PushParamToControls(int32_t paramIdx, double value, bool normalized);
  void CreateDrawBitmaps();
};

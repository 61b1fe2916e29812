#pragma once

#include <cstdint>

// The editor, as far as the plug-in object and the effect call it. The
// calls are virtual here so that tests can record them.
class IGraphics
{
public:
  virtual ~IGraphics();

  virtual void PushParamToControls(int32_t paramIdx, double value, bool normalized);
  void CreateDrawBitmaps();
  virtual void PushValueToControl(int32_t controlIdx, double normalized);
  virtual void MarkAllControlsDirty();
  virtual void GrayParamControls(int32_t paramIdx, bool gray);
};

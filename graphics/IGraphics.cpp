#include "graphics/IGraphics.h"

IGraphics::~IGraphics() = default;

void IGraphics::PushParamToControls(int32_t, double, bool) {}

void IGraphics::CreateDrawBitmaps() {}

void IGraphics::PushValueToControl(int32_t, double) {}

void IGraphics::MarkAllControlsDirty() {}

void IGraphics::GrayParamControls(int32_t, bool) {}

#include "graphics/IGraphics.h"

IGraphics::~IGraphics() = default;

void IGraphics::PushParamToControls(int32_t, double, bool) {}

void IGraphics::CreateDrawBitmaps() {}

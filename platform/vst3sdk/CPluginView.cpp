/*
 * Default editor-view behaviour: it stores the rectangle, the parent window handed over by
 * attached and the frame from setFrame. Input, focus, resize and platform-type queries answer that
 * nothing was handled.
 */
#include "platform/vst3sdk/CPluginView.h"

namespace Vst {

CPluginView::CPluginView(const ViewRect* rect) : mRect(rect ? *rect : ViewRect{0, 0, 0, 0}) {}

bool CPluginView::isTypeOf(const char8* name, bool askBaseClass) const
{
  return SameClassName(name, "CPluginView") || (askBaseClass && FObject::isTypeOf(name, true));
}

tresult PLUGIN_API CPluginView::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
  {
    return kInvalidArgument;
  }
  if (AnswerQuery<IPlugView>(iid, this, obj))
  {
    return kResultOk;
  }
  // FUnknown is reached through both FObject and IPlugView, so the pointer goes through the
  // IPlugView path to give one fixed address; the addRef hands the caller its reference.
  if (FUnknown::iid.Equals(iid))
  {
    IPlugView* view = this;
    view->addRef();
    *obj = static_cast<FUnknown*>(view);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult PLUGIN_API CPluginView::isPlatformTypeSupported(FIDString)
{
  return kNotImplemented;
}

tresult PLUGIN_API CPluginView::attached(void* parent, FIDString)
{
  // The platform type is not checked. isAttached reports true from here until removed clears the
  // handle.
  mSystemWindow = parent;
  return kResultOk;
}

tresult PLUGIN_API CPluginView::removed()
{
  mSystemWindow = nullptr;
  return kResultOk;
}

tresult PLUGIN_API CPluginView::onWheel(float)
{
  return kResultFalse;
}

tresult PLUGIN_API CPluginView::onKeyDown(char16, int16, int16)
{
  return kResultFalse;
}

tresult PLUGIN_API CPluginView::onKeyUp(char16, int16, int16)
{
  return kResultFalse;
}

tresult PLUGIN_API CPluginView::getSize(ViewRect* size)
{
  if (!size)
  {
    return kInvalidArgument;
  }
  *size = mRect;
  return kResultOk;
}

tresult PLUGIN_API CPluginView::onSize(ViewRect* newSize)
{
  // A null size is ignored yet still succeeds; any size is taken as given, with no constraint
  // check.
  if (newSize)
  {
    mRect = *newSize;
  }
  return kResultOk;
}

tresult PLUGIN_API CPluginView::onFocus(TBool)
{
  return kResultFalse;
}

tresult PLUGIN_API CPluginView::setFrame(IPlugFrame* frame)
{
  mFrame = frame;
  return kResultOk;
}

tresult PLUGIN_API CPluginView::canResize()
{
  return kResultFalse;
}

tresult PLUGIN_API CPluginView::checkSizeConstraint(ViewRect*)
{
  return kResultFalse;
}

}  // namespace Vst

/*
 * A view that holds a reference to its IPlugVST3 with addRef until it is destroyed, then removes
 * itself from that plug-in's view list. It refuses every platform, attach and size query.
 */
#include "vst3/IPlugVST3View.h"

#include "vst3/IPlugVST3.h"

using namespace Vst;

IPlugVST3View::IPlugVST3View(IPlugVST3* plug) : CPluginView(nullptr), mPlug(plug)
{
  mPlug->addRef();
}

IPlugVST3View::~IPlugVST3View()
{
  const int32 at = mPlug->mViews.find(this);
  if (at >= 0) mPlug->mViews.removeAt(at);
  mPlug->release();
}

tresult PLUGIN_API IPlugVST3View::isPlatformTypeSupported(FIDString)
{
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::attached(void*, FIDString)
{
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::getSize(ViewRect*)
{
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::onSize(ViewRect* newSize)
{
  if (!newSize) return kResultOk;
  setRect(*newSize);
  // Only a resize the plug-in marked as pending is reported back through EditorResizeDone, so a
  // resize the host starts calls nothing on the plug-in.
  if (mResizePending)
  {
    mPlug->EditorResizeDone();
    mResizePending = false;
  }
  return kResultOk;
}

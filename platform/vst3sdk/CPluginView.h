#pragma once
// Base of an editor view: reference counted, keeps the view rectangle, the
// host's parent window while attached, and the host's frame.

#include "platform/vst3sdk/FObject.h"
#include "platform/vst3sdk/VstInterfaces.h"

namespace Vst {

class CPluginView : public FObject, public IPlugView
{
public:
  // Without a rectangle the view starts as (0, 0, 0, 0).
  explicit CPluginView(const ViewRect* rect = nullptr);

  const char8* isA() const override { return "CPluginView"; }
  bool isTypeOf(const char8* name, bool askBaseClass = true) const override;

  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
  uint32 PLUGIN_API release() override { return FObject::release(); }

  tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override;
  tresult PLUGIN_API attached(void* parent, FIDString type) override;
  tresult PLUGIN_API removed() override;
  tresult PLUGIN_API onWheel(float distance) override;
  tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
  tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
  tresult PLUGIN_API getSize(ViewRect* size) override;
  tresult PLUGIN_API onSize(ViewRect* newSize) override;
  tresult PLUGIN_API onFocus(TBool state) override;
  // The frame is the host's: kept without a reference.
  tresult PLUGIN_API setFrame(IPlugFrame* frame) override;
  tresult PLUGIN_API canResize() override;
  tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) override;

  const ViewRect& getRect() const { return mRect; }
  void setRect(const ViewRect& rect) { mRect = rect; }
  IPlugFrame* getFrame() const { return mFrame; }
  void* getSystemWindow() const { return mSystemWindow; }
  bool isAttached() const { return mSystemWindow != nullptr; }

private:
  ViewRect mRect;
  void* mSystemWindow = nullptr;
  IPlugFrame* mFrame = nullptr;
};

}  // namespace Vst

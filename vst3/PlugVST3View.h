#pragma once

#include "platform/vst3sdk/CPluginView.h"

class PlugVST3;

// The view a host asks the effect for: it opens the effect's editor in the
// host's window and reports the editor's size. It holds a reference on its
// effect, which lists it among its views while it lives.
class PlugVST3View : public Vst::CPluginView
{
public:
  explicit PlugVST3View(PlugVST3* plug);
  // Closes the editor as removed() does.
  ~PlugVST3View() override;

  const Vst::char8* isA() const override { return "PlugVST3View"; }

  // The editor opens in a window of the platform's own type: "HWND" on
  // Windows, "NSView" on macOS; on Linux in none.
  Vst::tresult PLUGIN_API isPlatformTypeSupported(Vst::FIDString type) override;
  // kResultFalse, with nothing reported open, for an unsupported type, a null
  // parent and when the editor did not open.
  Vst::tresult PLUGIN_API attached(void* parent, Vst::FIDString type) override;
  // Closes the editor only while it is still open in this view's window.
  Vst::tresult PLUGIN_API removed() override;
  Vst::tresult PLUGIN_API getSize(Vst::ViewRect* size) override;
  // Records the rectangle; the first one after a resize request completes it.
  Vst::tresult PLUGIN_API onSize(Vst::ViewRect* newSize) override;

private:
  friend class PlugVST3;

  // What removed(), the destructor and the effect's terminate() share.
  void CloseOwnEditor();

  PlugVST3* mPlug;
  bool mResizePending = false;
};

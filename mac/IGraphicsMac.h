#pragma once

#include "graphics/IGraphics.h"
#include "platform/macos/MacSystem.h"
#include "platform/containers/CoreHeapBuf.h"
#include "platform/containers/CoreString.h"

#include <cstdint>

#ifdef __OBJC__
#include "mac/CocoaClassNames.h"
@class IGraphicsCocoa;
@class NSWindow;
typedef IGraphicsCocoa* IGraphicsCocoaRef;
typedef NSWindow* NSWindowRef;
#else
typedef void* IGraphicsCocoaRef;
typedef void* NSWindowRef;
#endif

// The editor in a Cocoa view: the view and its timer while it is open, the
// back buffer copied into it, images from the bundle's resources, and the
// panels, alerts, folders and pointer of the system.
class IGraphicsMac : public IGraphics
{
public:
  IGraphicsMac(PlugBase* plug, int32_t width, int32_t height, int32_t frameRate);
  ~IGraphicsMac() override;

  bool BlitToScreen(IRECT* r) override;
  bool MeasureTextRect(IText* text, const char* str, IRECT* r) override;
  void CancelTextEntry() override;
  void SetEditorSize(int32_t width, int32_t height) override;
  bool IsEditorOpen() override;
  const char* BackendName() override { return "Cocoa GUI"; }
  // Answers OK 1, Cancel 2, Yes 6, No 7, as the Windows editor does.
  int32_t ShowAlert(const char* text, const char* caption, int32_t type) override;
  IPopupMenu* RunPopupMenu(IPopupMenu* menu, IRECT* at) override;
  void StartTextEntry(IControl* control, IText* text, IRECT* r, const char* initialText, IParam* param) override;
  void GetHostFolder(CoreString* out) override;
  void GetPluginFolder(CoreString* out) override;
  void GetDesktopFolder(CoreString* out) override;
  void GetSettingsFolder(CoreString* out, bool systemWide) override;
  void GetSandboxFolder(CoreString* out) override;
  void AskForFile(CoreString* file, int32_t action, CoreString* folder, const char* extensions) override;
  bool AskForColor(IColor* color, const char* prompt) override;
  bool OpenWebPage(const char* url, const char* title, const char* confirmText, const char* errorText) override;
  // parent is an NSView; the editor keeps one reference on its view until it closes.
  void* OpenEditor(void* parent) override;
  void OpenEditorInWindowRef(void* windowRef) override;
  void CloseEditorInWindowRef() override;
  void CloseEditor() override;
  void* GetNativeView() override;
  bool ReadClipboardText(CoreString* out) override;
  void HidePointer() override;
  void ShowPointer() override;
  void RefreshTooltips() override;
  RasterIBitmap* LoadPlatformBitmap(int32_t id, const char* name) override;

  // A PNG resource of the bundle with this identifier, found by the base name of fileName.
  static RasterIBitmap* LoadBundleImage(const char* bundleId, const char* fileName);

  void SetBundleId(const char* bundleId) { mBundleId.Set(bundleId); }
  const char* BundleId() const { return mBundleId.Get(); }
  IGraphicsCocoaRef CocoaView() const { return mCocoaView; }
  NSWindowRef HostWindow() const { return mHostWindow; }

  // The view's way into the editor's state.
  int32_t HoverControl() const { return mHoverControl; }
  bool ShowsTips() const { return mShowTips; }

private:
  void CloseView();

  IGraphicsCocoaRef mCocoaView = nullptr;
  CoreString mBundleId;
  CGColorSpaceRef mColorSpace = nullptr;
  CoreHeapBuf mRetinaBuffer;
  NSWindowRef mHostWindow = nullptr;
};

// The editor of the macOS build, with the images of the module's bundle.
IGraphicsMac* MakeEditor(PlugBase* plug, int32_t width, int32_t height, int32_t frameRate);

// The system version, as 0x1068 stands for 10.6.8.
int32_t GetUserOSVersion();

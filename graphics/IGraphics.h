#pragma once

#include "graphics/IGraphicsTypes.h"
#include "platform/containers/CoreMutex.h"
#include "platform/containers/CorePtrList.h"

#include <cstdint>

class AAX_IViewContainer;
class IControl;
class IParam;
class PlugBase;
class IPopupMenu;
class RasterCachedFont;
class RasterMemBitmap;
class RasterSysBitmap;
class CoreString;

// The platform-neutral editor of one plug-in instance: its controls, the back
// buffer they draw into, the dirty-region redraw, and the image and font
// caches every editor of the process shares. A platform backend derives from
// it and supplies the window, the timer and everything else native.
class IGraphics
{
public:
  IGraphics(PlugBase* plug, int32_t width, int32_t height, int32_t frameRate);
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  // Platform operations, in slot order.
  virtual bool BlitToScreen(IRECT* r) = 0;
  virtual bool MeasureTextRect(IText* text, const char* str, IRECT* r);
  virtual void CancelTextEntry() = 0;
  virtual void SetEditorSize(int32_t width, int32_t height);
  virtual bool IsEditorOpen();
  virtual const char* BackendName();
  virtual int32_t ShowAlert(const char* text, const char* caption, int32_t type) = 0;
  virtual IPopupMenu* RunPopupMenu(IPopupMenu* menu, IRECT* at) = 0;
  virtual void StartTextEntry(IControl* control, IText* text, IRECT* r, const char* initialText, IParam* param) = 0;
  virtual void GetHostFolder(CoreString* out) = 0;
  virtual void GetPluginFolder(CoreString* out) = 0;
  virtual void GetDesktopFolder(CoreString* out) = 0;
  virtual void GetSettingsFolder(CoreString* out, bool systemWide) = 0;
  virtual void GetSandboxFolder(CoreString* out) = 0;
  // action 1 saves, anything else opens.
  virtual void AskForFile(CoreString* file, int32_t action, CoreString* folder, const char* extensions) = 0;
  virtual bool AskForColor(IColor* color, const char* prompt) = 0;
  virtual bool OpenWebPage(const char* url, const char* title, const char* confirmText, const char* errorText) = 0;
  virtual void* OpenEditor(void* parent) = 0;
  virtual void* OpenEditorInWindowAndView(void* window, void* view);
  virtual void OpenEditorInWindowRef(void* windowRef);
  virtual void CloseEditorInWindowRef();
  virtual void CloseEditor() = 0;
  virtual void* GetNativeView() = 0;
  virtual bool ReadClipboardText(CoreString* out) = 0;
  virtual ~IGraphics();
  virtual void HidePointer();
  virtual void ShowPointer();
  virtual void RefreshTooltips() = 0;
  virtual RasterIBitmap* LoadPlatformBitmap(int32_t id, const char* name) = 0;

  // Values and states from the plug-in; the audio thread calls these four, so
  // they take no lock and allocate nothing. Virtual so that tests can watch them.
  virtual void PushParamToControls(int32_t paramIdx, double value, bool normalized);
  virtual void PushValueToControl(int32_t controlIdx, double normalized);
  virtual void MarkAllControlsDirty();
  virtual void GrayParamControls(int32_t paramIdx, bool gray);
  void PushUserValueToParamControls(int32_t paramIdx, double normalized);
  void HideParamControls(int32_t paramIdx, bool hide);
  void LimitParamControls(int32_t paramIdx, bool normalized, double low, double high);
  void UseParamNamesAsTooltips();
  void IdleAllControls();
  void SetFullRegionRedraw(bool fullRegion);

  // The control list; the editor owns what it is given.
  int32_t AddControl(IControl* control);
  void SetBackgroundImage(int32_t id, const char* name);
  void SetBackgroundColor(const IColor* color);
  void SetKeyFallbackControl(IControl* control);
  IControl* GetControl(int32_t idx) const { return mControlList.Get(idx); }
  int32_t ControlCount() const { return mControlList.GetSize(); }

  // Mouse and keys from the backend, in editor pixels.
  int32_t ControlIndexAt(int32_t x, int32_t y, bool forHover);
  void MousePressed(int32_t x, int32_t y, IMouseKeys* keys);
  void MouseReleased(int32_t x, int32_t y, IMouseKeys* keys);
  void MouseDragged(int32_t x, int32_t y, IMouseKeys* keys);
  // True asks the backend to capture the system mouse.
  bool MouseDoubleClicked(int32_t x, int32_t y, IMouseKeys* keys);
  void WheelTurned(int32_t x, int32_t y, IMouseKeys* keys, int32_t delta);
  // True asks the backend to track hover and leave events.
  bool MouseHovered(int32_t x, int32_t y, IMouseKeys* keys);
  void MouseLeft();
  // False hands the key on to the host.
  bool KeyPressed(int32_t x, int32_t y, int32_t key);
  // Frees the mouse and ends the host edit the press began.
  void DropMouseCapture();
  int32_t ParamAtPointForHostAutomation(int32_t x, int32_t y);
  int32_t TakeLastClickedParam();
  // The parameter of the host edit that the press holding the mouse began;
  // -1 when none is open.
  int32_t PressEditParam() const { return mPressEditParam; }

  // Value entry: a menu of the display texts or a text entry over r.
  void AskForParamValue(IControl* control, IParam* param, IRECT* r);
  // The backend's text entry has ended with this text.
  void ApplyTextEntryResult(IControl* control, IParam* param, const char* text);

  // Redraw.
  void CreateDrawBitmaps();
  bool CollectDirtyRect(IRECT* r);
  bool RenderRegion(IRECT* r);

  // Images (shared by every editor of the process).
  IFrameBitmap LoadBitmapResource(int32_t id, const char* name, int32_t frameCount, bool stripIsHorizontal);
  void KeepBitmap(IFrameBitmap* bitmap);
  void ForgetBitmap(IFrameBitmap* bitmap);
  IFrameBitmap MakeScaledBitmap(IFrameBitmap* source, int32_t width, int32_t height);
  IFrameBitmap MakeCroppedBitmap(IFrameBitmap* source, IRECT* r);

  // Fonts and text.
  RasterCachedFont* FindOrCreateFont(IText* text);
  bool RenderText(IText* text, const char* str, IRECT* r, bool measure);

  // Drawing into the back buffer; each returns true.
  bool BlitBitmap(IFrameBitmap* bitmap, IRECT* dest, int32_t srcX, int32_t srcY, IChannelBlend* blend);
  bool BlitBitmapFrame(IFrameBitmap* bitmap, IRECT* dest, int32_t frame, IChannelBlend* blend);
  bool BlitRotated(IFrameBitmap* bitmap, int32_t centreX, int32_t centreY, double angle, int32_t yOffset,
                   IChannelBlend* blend);
  bool BlitRotatedMask(IFrameBitmap* base, IFrameBitmap* mask, IFrameBitmap* top, int32_t x, int32_t y,
                       double angleDegrees, IChannelBlend* blend);
  bool PlotPoint(const IColor* color, IChannelBlend* blend, float x, float y);
  bool WritePixel(const IColor* color, int32_t x, int32_t y);
  bool StrokeLine(const IColor* color, IChannelBlend* blend, bool antialias, float x1, float y1, float x2, float y2);
  bool StrokeArc(const IColor* color, IChannelBlend* blend, bool antialias, float cx, float cy, float radius,
                 float fromAngle, float toAngle);
  bool StrokeCircle(const IColor* color, IChannelBlend* blend, bool antialias, float cx, float cy, float radius);
  bool StrokeRoundedRect(const IColor* color, IRECT* r, IChannelBlend* blend, int32_t cornerRadius, bool antialias);
  bool FillRoundedRect(const IColor* color, IRECT* r, IChannelBlend* blend, int32_t cornerRadius, bool antialias);
  bool FillArea(const IColor* color, IRECT* r, IChannelBlend* blend);
  bool FillDisc(const IColor* color, int32_t cx, int32_t cy, float radius, IChannelBlend* blend, bool antialias);
  bool FillTriangleShape(const IColor* color, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                         IChannelBlend* blend);
  bool FillConvexShape(const IColor* color, int32_t* xs, int32_t* ys, int32_t count, IChannelBlend* blend);
  IColor ReadPixel(int32_t x, int32_t y);
  bool StrokeVerticalSpan(const IColor* color, int32_t x, int32_t y1, int32_t y2);
  bool StrokeHorizontalSpan(const IColor* color, int32_t y, int32_t x1, int32_t x2);
  bool StrokeRectOutline(const IColor* color, IRECT* r);
  bool StrokeVerticalAtFraction(const IColor* color, IRECT* r, float fraction);
  bool StrokeHorizontalAtFraction(const IColor* color, IRECT* r, float fraction);
  bool StrokeRadialLine(const IColor* color, IChannelBlend* blend, bool antialias, float cx, float cy, float angle,
                        float rMin, float rMax);
  void* BackBufferPixels();

  PlugBase* OwnerPlug() const { return mOwnerPlug; }
  int32_t EditorWidth() const { return mEditorWidth; }
  int32_t EditorHeight() const { return mEditorHeight; }
  int32_t FrameRate() const { return mFrameRate; }
  const IRECT* Region() const { return &mRegion; }
  RasterSysBitmap* BackBuffer() const { return mBackBuffer; }

  // The AAX host's view the editor is open in; the host is offered every
  // press on a parameter control first. Null in other hosts and while closed.
  AAX_IViewContainer* mViewContainer = nullptr;

protected:
  void DeleteControls();
  void DeleteDrawBitmaps();
  void DrawOutlines();
  void ResetPointerState();
  // Captures the mouse for a press and begins the host edit of its parameter.
  void CapturePress(int32_t controlIdx, int32_t x, int32_t y);
  void EndPressEdit();
  // Frees the mouse and forgets the press's host edit without ending it: for
  // an editor that goes with its plug-in, which can no longer be called.
  void ForgetPress();
  // True when the host's view container takes the press on a control bound to paramIdx.
  bool HostTakesParamPress(int32_t paramIdx, const IMouseKeys* keys);

  CoreMutex mLock;
  CorePtrList<IControl> mControlList;
  PlugBase* mOwnerPlug;
  IRECT mRegion;
  bool mPointerHidden = false;
  int32_t mPointerSavedX = -1;
  int32_t mPointerSavedY = -1;
  RasterSysBitmap* mBackBuffer = nullptr;
  RasterMemBitmap* mScratchBitmap = nullptr;
  int32_t mEditorWidth;
  int32_t mEditorHeight;
  int32_t mFrameRate;
  int32_t mCapturedControl = -1;
  int32_t mHoverControl = -1;
  int32_t mPointerX = 0;
  int32_t mPointerY = 0;
  int32_t mAutomationParam = -1;
  bool mHoverEnabled = false;
  bool mFullRegionRedraw = true;
  bool mShowTips = false;
  bool mOutlineControls = false;
  IControl* mKeyFallback = nullptr;
  int32_t mPressEditParam = -1;
};

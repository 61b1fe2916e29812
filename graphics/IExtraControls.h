#pragma once

// Control kinds an editor may be built from beyond those of the effect's
// editor: switches of other kinds, radio buttons, a fader, knobs drawn by
// rotation or as a line, an overlay, a web link, a file selector and text
// drawn from a bitmap font.

#include "graphics/IControls.h"
#include "platform/containers/CoreHeapBuf.h"
#include "platform/containers/CoreString.h"

// A switch whose press asks for a value (a menu of the display texts or a
// text entry) and then sends it.
class ISwitchPopUpControl : public ISwitchControl
{
public:
  ISwitchPopUpControl(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx, const IFrameBitmap* bitmap,
                      BlendMode blend = BlendDefault);

  void MousePressed(int32_t x, int32_t y, IMouseKeys* keys) override;
};

// A switch that shows the frame whose part of the control was pressed.
class ISwitchFramesControl : public ISwitchControl
{
public:
  ISwitchFramesControl(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx, const IFrameBitmap* bitmap,
                       bool framesHorizontal, BlendMode blend = BlendDefault);

  void MousePressed(int32_t x, int32_t y, IMouseKeys* keys) override;
  void MoveTo(int32_t x, int32_t y) override;

protected:
  // Splits the area into count equal click rectangles, one per frame.
  void LayOutFrames(int32_t count);

  CoreTypedBuf<IRECT> mFrameRects;
  bool mFramesHorizontal;
};

// Toggles between 0 and 1 on a press; draws nothing.
class IInvisibleSwitchControl : public IControl
{
public:
  IInvisibleSwitchControl(PlugBase* plug, IRECT area, int32_t paramIdx);

  void MousePressed(int32_t x, int32_t y, IMouseKeys* keys) override;
  bool Render(IGraphics* graphics) override;
};

// One two-frame button per choice (frame 1 off, frame 2 on), spread evenly
// over the area from its start, or from its end when reversed.
class IRadioButtonsControl : public IControl
{
public:
  IRadioButtonsControl(PlugBase* plug, IRECT area, int32_t paramIdx, int32_t buttons, const IFrameBitmap* bitmap,
                       ControlDirection direction, bool reverse);

  void MousePressed(int32_t x, int32_t y, IMouseKeys* keys) override;
  bool Render(IGraphics* graphics) override;

protected:
  CoreTypedBuf<IRECT> mButtonRects;
  IFrameBitmap mBitmap;
};

// Advances a frame on a press and returns to 0 on the release.
class IContactControl : public ISwitchControl
{
public:
  using ISwitchControl::ISwitchControl;

  void MouseReleased(int32_t x, int32_t y, IMouseKeys* keys) override;
};

// A handle image moved along a straight travel; a press or drag puts the
// handle's centre under the pointer.
class IFaderControl : public IControl
{
public:
  IFaderControl(PlugBase* plug, int32_t x, int32_t y, int32_t length, int32_t paramIdx, const IFrameBitmap* bitmap,
                ControlDirection direction, bool onlyHandle);

  void MousePressed(int32_t x, int32_t y, IMouseKeys* keys) override;
  void MouseDragged(int32_t x, int32_t y, int32_t dx, int32_t dy, IMouseKeys* keys) override;
  void WheelTurned(int32_t x, int32_t y, IMouseKeys* keys, int32_t delta) override;
  bool Render(IGraphics* graphics) override;
  bool HitTest(int32_t x, int32_t y) override;
  virtual void JumpToPoint(int32_t x, int32_t y);

  // The handle for value v; a negative v means the current value.
  IRECT GetHandleRect(double value = -1.0) const;

protected:
  int32_t Travel() const { return mLength - mHandleLength; }

  int32_t mLength;
  int32_t mHandleLength;
  IFrameBitmap mBitmap;
  int32_t mDirection;
  bool mOnlyHandle;
};

// A knob drawn as a line from its centre at the value's angle (radians,
// 0 pointing up, clockwise positive).
class IKnobLineControl : public IKnobControl
{
public:
  // An outer radius of 0 reaches half the area's width.
  IKnobLineControl(PlugBase* plug, IRECT area, int32_t paramIdx, const IColor* color, double innerRadius,
                   double outerRadius, double minAngle, double maxAngle, ControlDirection direction, double gearing);

  bool Render(IGraphics* graphics) override;

protected:
  IColor mColor;
  float mMinAngle, mMaxAngle;
  float mInnerRadius, mOuterRadius;
};

// A knob drawn as an image rotated about the middle of its area (radians).
class IKnobRotaterControl : public IKnobControl
{
public:
  IKnobRotaterControl(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx, const IFrameBitmap* bitmap,
                      double minAngle, double maxAngle, int32_t yOffset, ControlDirection direction, double gearing);

  bool Render(IGraphics* graphics) override;

protected:
  IFrameBitmap mBitmap;
  double mMinAngle, mMaxAngle;
  int32_t mYOffset;
};

// A knob drawn as a base image, a rotated mask added onto it and a rotated
// top image (degrees).
class IKnobRotatingMaskControl : public IKnobControl
{
public:
  IKnobRotatingMaskControl(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx, const IFrameBitmap* base,
                           const IFrameBitmap* mask, const IFrameBitmap* top, double minAngle, double maxAngle,
                           ControlDirection direction, double gearing);

  bool Render(IGraphics* graphics) override;

protected:
  IFrameBitmap mBaseBitmap, mMaskBitmap, mTopBitmap;
  double mMinAngle, mMaxAngle;
};

// A switch shown only while its value is 0.5 or more; while it is hidden
// it takes clicks in the target area instead of its own.
class IBitmapOverlayControl : public ISwitchControl
{
public:
  IBitmapOverlayControl(PlugBase* plug, int32_t x, int32_t y, int32_t paramIdx, const IFrameBitmap* bitmap,
                        IRECT targetArea, BlendMode blend = BlendDefault);

  bool Render(IGraphics* graphics) override;

protected:
  IRECT mTargetArea;
};

// A press opens a web page: the address, or the backup one when the first
// does not open. Draws nothing.
class IURLControl : public IControl
{
public:
  // Texts too long for their fields are cut.
  IURLControl(PlugBase* plug, IRECT area, const char* url, const char* backupURL, const char* messageTitle);

  void MousePressed(int32_t x, int32_t y, IMouseKeys* keys) override;
  bool Render(IGraphics* graphics) override;

protected:
  char mURL[256];
  char mBackupURL[256];
  char mMessageTitle[1024];
};

enum FileSelectorState : int32_t
{
  FileSelectorIdle = 0,
  FileSelectorOpen = 1,
  FileSelectorChosen = 2,
};

// A press runs the file dialog; the value alternates between 0 and 1 with
// every dialog. The image shows while the dialog is open.
class IFileSelectorControl : public IControl
{
public:
  // fileAction 1 saves, anything else opens; extensions are separated by blanks.
  IFileSelectorControl(PlugBase* plug, IRECT area, int32_t paramIdx, const IFrameBitmap* bitmap, int32_t fileAction,
                       const char* folder, const char* extensions);

  void MousePressed(int32_t x, int32_t y, IMouseKeys* keys) override;
  bool Render(IGraphics* graphics) override;
  // A chosen file asks for one redraw more, which hides the image.
  bool NeedsRedraw() override;

  void GetLastFile(CoreString* out) const;
  void SetLastFile(const char* file);
  FileSelectorState State() const { return static_cast<FileSelectorState>(mSelectorState); }

protected:
  IFrameBitmap mBitmap;
  CoreString mFolder;
  CoreString mFile;
  CoreString mExtensions;
  int32_t mFileAction;
  int32_t mSelectorState = FileSelectorIdle;
};

// Text drawn from a bitmap font (see IControl::DrawBitmapFontText).
class IBitmapTextControl : public IControl
{
public:
  IBitmapTextControl(PlugBase* plug, IRECT area, int32_t paramIdx, const IFrameBitmap* fontBitmap, const IText* style,
                     const char* text, int32_t charWidth, int32_t charHeight, int32_t charOffset, bool multiLine,
                     bool vCentre);

  bool Render(IGraphics* graphics) override;
  // Marks the control dirty when the text changes.
  void TakeTextFromPlug(const char* text);
  const char* Text() const { return mString.Get(); }

protected:
  CoreString mString;
  int32_t mCharWidth, mCharHeight;
  int32_t mCharOffset;
  IFrameBitmap mFontBitmap;
  bool mMultiLine;
  bool mVCentre;
};

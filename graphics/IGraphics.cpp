/*
 * Implements the platform-neutral part of the editor. It owns the control list and the back
 * buffer. It fans parameter values, states and limits from the plug-in out to every control bound
 * to a parameter. It repaints dirty controls into the back buffer, and then a backend's
 * BlitToScreen copies the result out. Index 0 of the list is treated as the background:
 * SetBackgroundImage and SetBackgroundColor insert there, and both the partial redraw path and
 * DrawOutlines depend on it. CreateDrawBitmaps must run before RenderRegion or any draw call, and
 * SetEditorSize deletes every control as well as rebuilding the bitmaps.
 */
#include "graphics/IGraphics.h"

#include "core/PlugBase.h"
#include "graphics/IControl.h"
#include "graphics/IControls.h"
#include "platform/raster/raster.h"

#include <cstdio>

namespace {

// Used by the constructor when the requested frame rate is zero or negative; for example,
// frameRate 0 gives 25.
constexpr int32_t kDefaultFrameRate = 25;

}  // namespace

// Only stores its arguments; no bitmaps exist until CreateDrawBitmaps, so BackBuffer() is null
// until then.
IGraphics::IGraphics(PlugBase* plug, int32_t width, int32_t height, int32_t frameRate)
    : mOwnerPlug(plug), mEditorWidth(width), mEditorHeight(height),
      mFrameRate(frameRate > 0 ? frameRate : kDefaultFrameRate)
{}

// The editor owns the key fallback control, the listed controls and both bitmaps, and deletes them
// in that order.
IGraphics::~IGraphics()
{
  delete mKeyFallback;
  mKeyFallback = nullptr;
  DeleteControls();
  DeleteDrawBitmaps();
}

void IGraphics::DeleteControls()
{
  // Walks from the last index down, so each deletion only removes the tail and the indices still
  // to visit stay valid.
  for (int32_t i = mControlList.GetSize() - 1; i >= 0; --i) mControlList.Delete(i, true);
}

void IGraphics::DeleteDrawBitmaps()
{
  // Both pointers are reset to null, so a second call, such as the one CreateDrawBitmaps makes,
  // deletes nothing twice.
  delete mBackBuffer;
  mBackBuffer = nullptr;
  delete mScratchBitmap;
  mScratchBitmap = nullptr;
}

bool IGraphics::MeasureTextRect(IText* text, const char* str, IRECT* r)
{
  // Calls RenderText with measure set to true; DrawOutlines passes false for the same flag when it
  // paints text.
  return RenderText(text, str, r, true);
}

void IGraphics::SetEditorSize(int32_t width, int32_t height)
{
  mEditorWidth = width;
  mEditorHeight = height;
  // The capture is dropped first, so mCapturedControl no longer indexes a control that
  // DeleteControls is about to free, and any host edit begun by a press ends. New bitmaps are then
  // made at the new size, and only after that is the plug-in told.
  DropMouseCapture();
  DeleteControls();
  DeleteDrawBitmaps();
  CreateDrawBitmaps();
  if (mOwnerPlug) mOwnerPlug->ResizeEditor(width, height);
}

bool IGraphics::IsEditorOpen()
{
  // The editor counts as open exactly while the backend reports a native view.
  return GetNativeView() != nullptr;
}

const char* IGraphics::BackendName()
{
  return "";
}

void* IGraphics::OpenEditorInWindowAndView(void*, void*)
{
  return nullptr;
}

void IGraphics::OpenEditorInWindowRef(void*) {}

void IGraphics::CloseEditorInWindowRef() {}

void IGraphics::HidePointer() {}

void IGraphics::ShowPointer() {}

void IGraphics::PushParamToControls(int32_t paramIdx, double value, bool normalized)
{
  // A plain value is converted with the parameter's Normalize; if there is no owning plug-in or no
  // such parameter, every control is left untouched.
  if (!normalized)
  {
    const IParam* param = mOwnerPlug ? mOwnerPlug->Param(paramIdx) : nullptr;
    if (!param) return;
    value = param->Normalize(value);
  }
  // Each control is checked twice: once as the bound control through TakeValueFromPlug, and once
  // at the aux slot FindAuxParam reports, so one control can receive the value by both routes.
  for (int32_t i = 0; i < mControlList.GetSize(); ++i)
  {
    IControl* control = mControlList.Get(i);
    if (control->BoundParam() == paramIdx) control->TakeValueFromPlug(value);
    const int32_t auxIdx = control->FindAuxParam(paramIdx);
    if (auxIdx >= 0) control->TakeAuxValueFromPlug(auxIdx, value);
  }
}

void IGraphics::PushValueToControl(int32_t controlIdx, double normalized)
{
  IControl* control = mControlList.Get(controlIdx);
  // A null control from Get is skipped.
  if (control) control->TakeValueFromPlug(normalized);
}

void IGraphics::MarkAllControlsDirty()
{
  // SetFullRegionRedraw calls this, so changing the redraw mode repaints everything once.
  for (int32_t i = 0; i < mControlList.GetSize(); ++i) mControlList.Get(i)->MarkDirty(false);
}

void IGraphics::GrayParamControls(int32_t paramIdx, bool gray)
{
  for (int32_t i = 0; i < mControlList.GetSize(); ++i)
  {
    IControl* control = mControlList.Get(i);
    if (control->BoundParam() == paramIdx) control->SetGrayed(gray);
  }
}

void IGraphics::PushUserValueToParamControls(int32_t paramIdx, double normalized)
{
  for (int32_t i = 0; i < mControlList.GetSize(); ++i)
  {
    IControl* control = mControlList.Get(i);
    // Takes an already normalized value and sends it through TakeValueFromUser, the same path
    // AskForParamValue and ApplyTextEntryResult use for edits made in the editor.
    if (control->BoundParam() == paramIdx) control->TakeValueFromUser(normalized);
  }
}

void IGraphics::HideParamControls(int32_t paramIdx, bool hide)
{
  for (int32_t i = 0; i < mControlList.GetSize(); ++i)
  {
    IControl* control = mControlList.Get(i);
    if (control->BoundParam() == paramIdx) control->SetHidden(hide);
  }
}

void IGraphics::LimitParamControls(int32_t paramIdx, bool normalized, double low, double high)
{
  // In plain mode both bounds are normalized separately; if no parameter is found, nothing is
  // limited.
  if (!normalized)
  {
    const IParam* param = mOwnerPlug ? mOwnerPlug->Param(paramIdx) : nullptr;
    if (!param) return;
    low = param->Normalize(low);
    high = param->Normalize(high);
  }
  for (int32_t i = 0; i < mControlList.GetSize(); ++i)
  {
    IControl* control = mControlList.Get(i);
    if (control->BoundParam() == paramIdx) control->SetValueLimits(low, high);
  }
}

void IGraphics::UseParamNamesAsTooltips()
{
  for (int32_t i = 0; i < mControlList.GetSize(); ++i)
  {
    IControl* control = mControlList.Get(i);
    const IParam* param = mOwnerPlug ? mOwnerPlug->Param(control->BoundParam()) : nullptr;
    // Controls whose BoundParam finds no parameter keep their current tooltip.
    if (param) control->SetTooltipText(param->Name());
  }
}

void IGraphics::IdleAllControls()
{
  for (int32_t i = 0; i < mControlList.GetSize(); ++i) mControlList.Get(i)->Idle();
}

void IGraphics::SetFullRegionRedraw(bool fullRegion)
{
  // Every control is marked dirty, so the first render in the new mode covers the whole editor.
  mFullRegionRedraw = fullRegion;
  MarkAllControlsDirty();
}

int32_t IGraphics::AddControl(IControl* control)
{
  mControlList.Add(control);
  // Returns the new control's index; inserting a background at 0 later shifts every existing index
  // up by one.
  return mControlList.GetSize() - 1;
}

void IGraphics::SetBackgroundImage(int32_t id, const char* name)
{
  // Loads a single-frame, vertically arranged image and puts a control that draws it at index 0.
  // It becomes the background that RenderRegion treats specially and draws first, beneath every
  // other control.
  IFrameBitmap image = LoadBitmapResource(id, name, 1, false);
  mControlList.Insert(0, new IBitmapControl(mOwnerPlug, 0, 0, -1, &image, BlendOverwrite));
}

void IGraphics::SetBackgroundColor(const IColor* color)
{
  // The panel covers the editor size as it is at the time of the call.
  const IRECT area(0, 0, mEditorWidth, mEditorHeight);
  mControlList.Insert(0, new IPanelControl(mOwnerPlug, &area, color));
}

void IGraphics::SetKeyFallbackControl(IControl* control)
{
  // The editor takes ownership: the destructor deletes this control.
  mKeyFallback = control;
}

void IGraphics::CreateDrawBitmaps()
{
  // Attaching the same editor twice must not leak the first pair.
  DeleteDrawBitmaps();
  // The back buffer matches the editor size. The scratch bitmap starts empty and is filled by
  // BlitRotatedMask.
  mBackBuffer = new RasterSysBitmap(mEditorWidth, mEditorHeight);
  mScratchBitmap = new RasterMemBitmap(0, 0, 4);
}

bool IGraphics::CollectDirtyRect(IRECT* r)
{
  // r is grown, not reset: the caller's starting rectangle is unioned with each dirty control's
  // RedrawArea. True means at least one control needs a redraw. Controls are not marked clean
  // here; RenderRegion does that.
  bool dirty = false;
  for (int32_t i = 0; i < mControlList.GetSize(); ++i)
  {
    IControl* control = mControlList.Get(i);
    if (control->NeedsRedraw())
    {
      dirty = true;
      *r = r->UnionWith(control->RedrawArea());
    }
  }
  return dirty;
}

bool IGraphics::RenderRegion(IRECT* r)
{
  const int32_t count = mControlList.GetSize();
  // With no controls, nothing is painted or blitted, yet true is returned.
  if (count == 0) return true;

  if (mFullRegionRedraw)
  {
    // mRegion becomes r, so bitmap blits from every control are clipped to the painted rectangle.
    // Visible controls that overlap it are drawn in list order.
    mRegion = *r;
    for (int32_t i = 0; i < count; ++i)
    {
      IControl* control = mControlList.Get(i);
      // A control outside the painted rectangle stays dirty, so a partial
      // paint does not drop a change the next tick still has to draw. One
      // without an area has nothing to draw, now or later.
      const IRECT area = control->RedrawArea();
      if (control->IsHidden() || area.IsEmpty())
      {
        control->MarkClean();
      }
      else if (r->Overlaps(area))
      {
        control->Render(this);
        control->MarkClean();
      }
    }
  }
  else
  {
    // Partial mode treats index 0 as the background. If the background is dirty, every visible
    // control is repainted inside its area, and the background itself is drawn even when hidden.
    IControl* background = mControlList.Get(0);
    if (background->NeedsRedraw())
    {
      mRegion = background->RedrawArea();
      for (int32_t i = 0; i < count; ++i)
      {
        IControl* control = mControlList.Get(i);
        if (i == 0 || !control->IsHidden())
        {
          control->Render(this);
          control->MarkClean();
        }
      }
    }
    else
    {
      // Otherwise each dirty control from index 1 on is repainted separately. mRegion becomes its
      // area, and every visible control overlapping it is drawn again in list order, so what lies
      // under and over it is restored. Only the dirty control is marked clean.
      for (int32_t i = 1; i < count; ++i)
      {
        IControl* dirty = mControlList.Get(i);
        if (!dirty->NeedsRedraw()) continue;
        mRegion = dirty->RedrawArea();
        for (int32_t j = 0; j < count; ++j)
        {
          IControl* control = mControlList.Get(j);
          if (!control->IsHidden() && (j == i || control->RedrawArea().Overlaps(mRegion))) control->Render(this);
        }
        dirty->MarkClean();
      }
    }
  }

  // Outlines are drawn after the controls and before the blit, so they appear on top.
  if (mOutlineControls) DrawOutlines();
  return BlitToScreen(r);
}

void IGraphics::DrawOutlines()
{
  // Starts at 1, so the background gets no outline.
  for (int32_t i = 1; i < mControlList.GetSize(); ++i)
  {
    const IRECT* a = mControlList.Get(i)->Area();
    const RasterPixel green = RASTER_RGBA(0, 255, 0, 255);
    RasterLine(mBackBuffer, a->mLeft, a->mTop, a->mRight, a->mTop, green, 1.0f, RASTER_BLIT_MODE_COPY, false);
    RasterLine(mBackBuffer, a->mLeft, a->mBottom, a->mRight, a->mBottom, green, 1.0f, RASTER_BLIT_MODE_COPY, false);
    RasterLine(mBackBuffer, a->mLeft, a->mTop, a->mLeft, a->mBottom, green, 1.0f, RASTER_BLIT_MODE_COPY, false);
    RasterLine(mBackBuffer, a->mRight, a->mTop, a->mRight, a->mBottom, green, 1.0f, RASTER_BLIT_MODE_COPY, false);
  }
  char position[32];
  // Writes the last pointer position, as set by a press, drag or hover, into a 150 by 20 box at
  // the bottom-right corner.
  std::snprintf(position, sizeof(position), "x: %i, y: %i", static_cast<int>(mPointerX), static_cast<int>(mPointerY));
  IText style(20, PaletteGreen, "Arial", 0, 1, 0, 0);
  IRECT where(mEditorWidth - 150, mEditorHeight - 20, mEditorWidth, mEditorHeight);
  RenderText(&style, position, &where, false);
}

#pragma once
// The views the library builds for a plug-in's editor, and the editor
// interface through which a custom view reaches the plug-in's window.

#include "platform/rtaslib/RtasRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rtas {

class CEffectProcess;

// The plug-in's editor window as the library drives it.
class EditorInterface
{
public:
  explicit EditorInterface(void* process) : mProcessRef(process) {}
  virtual ~EditorInterface() = default;
  // window: the native parent window.
  virtual bool Open(void* window, int16_t x, int16_t y) = 0;
  virtual bool Close() = 0;
  virtual void Draw(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  virtual void GetRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) = 0;
  virtual void SetControlHighlight(int32_t, int16_t, int16_t, int16_t) {}
  virtual void TimerWakeup(int32_t, int32_t, int32_t) {}
  // Without a place for its answer it changes nothing (AnyNull), and so must a
  // plug-in's override.
  virtual void ControlState(int32_t, int32_t* result)
  {
    if (!AnyNull(result)) *result = 0;
  }

protected:
  void* mProcessRef;
};

class CPlugInView
{
public:
  virtual ~CPlugInView();
  // The host draws a part of the view.
  virtual void DrawContents(Rect* area);
  virtual void SetCustomUI(EditorInterface*) {}
  // The view's one-byte state (the host's enable flag).
  void SetState(uint8_t state) { mState = state; }
  uint8_t State() const { return mState; }
  void SetBounds(const Rect& bounds) { mBounds = bounds; }
  const Rect& Bounds() const { return mBounds; }

  // Subviews, owned.
  void AddSubview(CPlugInView* view);
  int32_t SubviewCount() const { return static_cast<int32_t>(mSubviews.size()); }
  CPlugInView* Subview(int32_t index) const;

private:
  Rect mBounds{};
  uint8_t mState = 1;
  std::vector<std::unique_ptr<CPlugInView>> mSubviews;
};

// A view the plug-in draws itself, made by a factory of the custom-view registry.
class CCustomView : public CPlugInView
{};

// A root view without resources, whose subviews are made from description texts.
class CNoResourceView : public CPlugInView
{
public:
  void SetSize(int16_t width, int16_t height);
  // description: "!Name[...]", Name registered as a custom view; the new view
  // spans left, top to right, bottom. Null when no factory knows the name.
  CPlugInView* AddView2(const char* description, int16_t left, int16_t top, int16_t right, int16_t bottom);
};

}  // namespace rtas

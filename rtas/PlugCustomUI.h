#pragma once

#include "platform/rtaslib/RtasViews.h"

#include <cstdint>

class IGraphics;
class PlugProcess;
class PlugRTAS;

// Where the editor goes in the host window's client area: at its bottom
// edge, centred across (x at the editor's own left when it fills the width).
struct EditorPlacement
{
  int32_t x;
  int32_t y;
  int32_t offsetY;  // client height minus editor height
};
EditorPlacement PlaceEditor(int32_t clientLeft, int32_t clientTop, int32_t clientWidth, int32_t clientHeight,
                            int32_t editorLeft, int32_t editorWidth, int32_t editorHeight);

// The window "PlugLocal" in the host's window, in which the effect's editor
// opens its own window. Registering the class or creating the window can
// throw the Windows error code (a uint32_t).
class PlugCustomUI : public rtas::EditorInterface
{
public:
  explicit PlugCustomUI(PlugProcess* process);
  // Closes an open window.
  ~PlugCustomUI() override;

  // Opening an open window closes it first; without a parent nothing changes.
  bool Open(void* parent, int16_t, int16_t) override;
  // Closes the editor and destroys the window; false without one.
  bool Close() override;
  // Marks every control of the editor dirty; the area is not used.
  void Draw(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  // 0, 0 and the editor's size; 0 x 0 without an editor.
  void GetRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) override;
  void TimerWakeup(int32_t, int32_t, int32_t) override {}

  bool RegisterWindowClass();
  void* Window() const { return mWindow; }
  void* ParentWindow() const { return mParentWindow; }

private:
  PlugProcess* mProcess;
  void* mModuleInstance = nullptr;
  void* mParentWindow = nullptr;
  void* mWindow = nullptr;
  uint16_t mClassAtom = 0;
  int32_t mOffsetY = 0;
  int32_t mParentWidth = 0;
  int32_t mRect[4] = {0, 0, 0, 0};  // left, top, right, bottom
  PlugRTAS* mPlug;
  IGraphics* mEditor;
};

// The custom view "PlugDigiView": the library's view calls reach the custom UI.
class PlugDigiView : public rtas::CCustomView
{
public:
  void DrawContents(rtas::Rect* area) override;
  void SetCustomUI(rtas::EditorInterface* customUI) override { mCustomUI = customUI; }

private:
  rtas::EditorInterface* mCustomUI = nullptr;  // the process owns it
};

// Null when it cannot be made (registering the window class may throw).
PlugCustomUI* NewPlugCustomUI(PlugProcess* process);
rtas::CPlugInView* NewPlugDigiView();
// The module instance handle, kept module-wide for the window class.
void SetCustomUIModuleInstance(void* instance);
void* CustomUIModuleInstance();

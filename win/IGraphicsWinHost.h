#pragma once

#include "win/IGraphicsWin.h"

// Where the editor window differs between the host interfaces of the Windows
// deliverables. Each deliverable links exactly one implementation of these
// three; the VST 3 one is IGraphicsWinHostVST3.cpp.
namespace IGraphicsWinHost {

// The Alt flag of the mouse keys of the message being handled.
bool AltKeyDown();

// Offered every button press after the window took focus and capture; true
// when the host took the press, which then reaches no control.
bool TakesPress(IGraphicsWin* editor, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Offered every message before the editor handles it; true when the host
// answered it, with its answer in result.
bool AnswersMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

}  // namespace IGraphicsWinHost

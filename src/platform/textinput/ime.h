// The input method and the hidden edit line in their place: SDL's text input feeds one line
// edit, in CP932, while input is on.
#pragma once

#include <cstddef>

#include "platform/textinput/line_edit.h"
#include "platform/window/window.h"

namespace platform {

// The line fed by the window's events; made by CreateImeEdit with its byte limit.
LineEdit* GetImeEdit();
bool CreateImeEdit(WindowHandle window, size_t limit);
void DestroyImeEdit();

// Starts taking text, with the candidate list placed under the line's rectangle, given in
// pixels of a back buffer of bufferW × bufferH.
void BeginImeInput(int x, int y, int w, int h, int bufferW, int bufferH);
void EndImeInput();
bool IsImeOpen();

}  // namespace platform

// Chat text input (stand-in).
#pragma once

#include "platform/window/window.h"

class CTextInput {
public:
    bool Create(void* instance, platform::WindowHandle window);
    void Destroy();
    // Draws the queued chat strings into the sprite batch that is open.
    void DrawAllText();
};

CTextInput& GetTextInput();

#include "net/lobby/text_input.h"

bool CTextInput::Create(void*, platform::WindowHandle) { return true; }
void CTextInput::Destroy() {}

CTextInput& GetTextInput() {
    static CTextInput input;
    return input;
}

void CTextInput::DrawAllText() {}

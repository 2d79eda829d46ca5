// The program's window, its message pump and message boxes, in the shape the game's frame
// expects: a registered class with a window procedure, messages peeked without blocking,
// a quit message posted when the window is destroyed.
#pragma once

#include <cstdint>

namespace platform {

struct Window;
using WindowHandle = Window*;

enum MessageId : uint32_t {
    kMsgNull = 0x0000,
    kMsgDestroy = 0x0002,
    kMsgClose = 0x0010,
    kMsgQuit = 0x0012,
};

struct Message {
    WindowHandle window = nullptr;
    uint32_t id = kMsgNull;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

using WindowProc = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam);

struct WindowClass {
    const char* name;
    WindowProc proc;
    int iconResource;
};

bool RegisterWindowClass(const WindowClass& windowClass);
bool UnregisterWindowClass(const char* name);

// A visible window of the class at (x, y) with the outer size w × h; null on failure.
WindowHandle CreateAppWindow(const char* className, const char* title, int x, int y, int w, int h);
bool DestroyAppWindow(WindowHandle window);
void ShowAppWindow(WindowHandle window);
void UpdateAppWindow(WindowHandle window);

// Takes (remove) or looks at the next message; false when none is waiting. Never blocks.
bool PeekAppMessage(Message* message, bool remove);
void TranslateAppMessage(const Message& message);
intptr_t DispatchAppMessage(const Message& message);
void PostQuitMessage(int exitCode);
// Closing destroys the window; everything else is ignored.
intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

enum MessageBoxFlags : unsigned {
    kMbOk = 0x00,
    kMbIconError = 0x10,
    kMbIconWarning = 0x30,
    kMbIconInformation = 0x40,
    kMbIconMask = 0xF0,
};
enum { kIdOk = 1 };

// Text and caption are the game's CP932 bytes. With VLMR_TEST_MESSAGE_LOG set the box is
// appended to that file (caption, icon, text) instead of being shown.
int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags);

}  // namespace platform

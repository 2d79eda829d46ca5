/*
 * Runs SDL windows behind a message queue. PeekAppMessage pulls in SDL events, turning close and
 * quit requests into kMsgClose and handing every other event to the hooks; DispatchAppMessage then
 * calls the window's procedure. A class must be registered before a window is created from it: the
 * first registration starts SDL video, and removing the last class destroys the remaining windows
 * and shuts it down. The class list, window list, queue and hooks are plain globals without locks,
 * so calls have to come from one thread.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/text/encoding.h"
#include "platform/window/resources.h"
#include "platform/window/window_events.h"
#include "platform/window/window_icon.h"

namespace platform {

// Allocated by CreateAppWindow and freed by DestroyAppWindow; a handle is valid only while it is
// in g_windows.
struct Window {
    SDL_Window* sdl = nullptr;
    WindowProc proc = nullptr;
};

namespace {

// Holds its own copy of the name, so the caller's WindowClass need not outlive the registration.
struct RegisteredClass {
    std::string name;
    WindowProc proc;
    int iconResource;
};

struct Hook {
    EventHook fn;
    void* user;
};

std::vector<RegisteredClass> g_classes;
// In creation order: the front one is the main window, which receives SDL_QUIT.
std::vector<Window*> g_windows;
std::deque<Message> g_posted;
std::vector<Hook> g_hooks;
// True while this code holds its own start of SDL's video and event subsystems, so that each start
// is matched by one quit.
bool g_videoStarted = false;

Window* FindWindowById(uint32_t sdlId) {
    for (Window* w : g_windows)
        if (w->sdl && SDL_GetWindowID(w->sdl) == sdlId) return w;
    return nullptr;
}

Window* MainWindow() { return g_windows.empty() ? nullptr : g_windows.front(); }

// Turns waiting SDL events into posted messages until one is queued or SDL has none left.
void DrainSdlEvents() {
    SDL_Event event;
    // Stopping at the first queued message leaves later events with SDL until that message is
    // removed. Events for the hooks queue nothing by themselves, so a run of them is handled in
    // one call.
    while (g_posted.empty() && SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            // A desktop logout or SIGTERM closes the main window, as a close box would.
            if (Window* w = MainWindow()) g_posted.push_back({w, kMsgClose, 0, 0});
            continue;
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
            if (Window* w = FindWindowById(event.window.windowID))
                g_posted.push_back({w, kMsgClose, 0, 0});
            continue;
        }
        // Loops over a copy because a hook may add or remove hooks while it runs. A hook removed
        // during this pass can still get the current event.
        for (const Hook& hook : std::vector<Hook>(g_hooks)) hook.fn(event, hook.user);
    }
}

// The class's icon resource on the window, its largest image; the desktop scales it.
void SetIconResource(SDL_Window* window, int resource) {
    // Icons are looked up under their number in decimal, so resource 7 is found by the name "7".
    // When nothing decodes, the window keeps its default icon.
    const std::vector<TextureLevel> images =
        DecodeIcon(FindResource(std::to_string(resource).c_str()));
    const TextureLevel* largest = nullptr;
    for (const TextureLevel& image : images)
        if (!largest || image.width > largest->width) largest = &image;
    if (!largest) return;
    // The surface borrows the pixels in images, so it must be freed before they go. A row is width
    // * 4 bytes, 128 for a 32-pixel icon; SDL keeps its own copy for the window.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(largest->rgba.data()), int(largest->width), int(largest->height), 32,
        int(largest->width * 4), SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

const char* IconName(unsigned flags) {
    switch (flags & kMbIconMask) {
        case kMbIconError: return "error";
        case kMbIconWarning: return "warning";
        case kMbIconInformation: return "information";
        default: return "none";
    }
}

}  // namespace

bool RegisterWindowClass(const WindowClass& windowClass) {
    if (!windowClass.name || !windowClass.proc) return false;
    // Names are unique; a second registration fails and leaves the first in place.
    for (const auto& c : g_classes)
        if (c.name == windowClass.name) return false;
    if (!g_videoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "video: %s\n", SDL_GetError());
            return false;
        }
        g_videoStarted = true;
    }
    g_classes.push_back({windowClass.name, windowClass.proc, windowClass.iconResource});
    return true;
}

bool UnregisterWindowClass(const char* name) {
    auto it = std::find_if(g_classes.begin(), g_classes.end(),
                           [&](const RegisteredClass& c) { return c.name == name; });
    if (it == g_classes.end()) return false;
    g_classes.erase(it);
    if (g_classes.empty() && g_videoStarted) {
        while (!g_windows.empty()) DestroyAppWindow(g_windows.back());
        // Cleared after the windows are gone, because their procedures may post messages while
        // handling kMsgDestroy. This drops a waiting quit message too.
        g_posted.clear();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        g_videoStarted = false;
    }
    return true;
}

WindowHandle CreateAppWindow(const char* className, const char* title, int x, int y, int w,
                             int h) {
    auto it = std::find_if(g_classes.begin(), g_classes.end(),
                           [&](const RegisteredClass& c) { return c.name == className; });
    if (it == g_classes.end()) return nullptr;
    // The graphics layer draws into its own framebuffers, so the window's needs nothing
    // but colour; the context is OpenGL 3.3 core.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // SDL reads these attributes when it creates the window, so they have to be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* sdl = SDL_CreateWindow(title, x, y, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!sdl) {
        std::fprintf(stderr, "window: %s\n", SDL_GetError());
        return nullptr;
    }
    SetIconResource(sdl, it->iconResource);
    // The procedure is copied from the class, so the window keeps working if its class is
    // unregistered while others remain.
    auto* window = new Window{sdl, it->proc};
    g_windows.push_back(window);
    return window;
}

bool DestroyAppWindow(WindowHandle window) {
    auto it = std::find(g_windows.begin(), g_windows.end(), window);
    if (it == g_windows.end()) return false;
    // Taken off the list before the procedure runs, so a nested destroy of the same window returns
    // false instead of freeing it twice.
    g_windows.erase(it);
    // The procedure sees its window once more, as it is going.
    if (window->proc) window->proc(window, kMsgDestroy, 0, 0);
    SDL_DestroyWindow(window->sdl);
    // Queued messages still point at the window about to be freed. A quit message has a null
    // window, so one posted during kMsgDestroy stays in the queue.
    std::erase_if(g_posted, [&](const Message& m) { return m.window == window; });
    delete window;
    return true;
}

void ShowAppWindow(WindowHandle window) {
    if (window) SDL_ShowWindow(window->sdl);
}

void UpdateAppWindow(WindowHandle) {}

// With remove false the message stays at the front, and the next peek returns it again without
// polling SDL. A null message pointer just tests or discards.
bool PeekAppMessage(Message* message, bool remove) {
    if (g_videoStarted) DrainSdlEvents();
    if (g_posted.empty()) return false;
    if (message) *message = g_posted.front();
    if (remove) g_posted.pop_front();
    return true;
}

void TranslateAppMessage(const Message&) {}

intptr_t DispatchAppMessage(const Message& message) {
    if (!message.window) return 0;
    // The window may have been destroyed between the peek and this call; the handle is compared
    // with the live ones before it is dereferenced.
    if (std::find(g_windows.begin(), g_windows.end(), message.window) == g_windows.end())
        return 0;
    return message.window->proc(message.window, message.id, message.wParam, message.lParam);
}

void PostQuitMessage(int exitCode) {
    // Belongs to no window, so dispatching it does nothing: the message loop has to look for
    // kMsgQuit itself and read the exit code from wParam.
    g_posted.push_back({nullptr, kMsgQuit, static_cast<uintptr_t>(exitCode), 0});
}

intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t, intptr_t) {
    // After this call the handle is dangling, as the window has had its kMsgDestroy and been
    // freed.
    if (message == kMsgClose) DestroyAppWindow(window);
    return 0;
}

int ShowMessageBox(WindowHandle, const char* text, const char* caption, unsigned flags) {
    std::string utf8Text = Cp932ToUtf8(text ? text : "");
    std::string utf8Caption = Cp932ToUtf8(caption ? caption : "");
    if (const char* sink = std::getenv("VLMR_TEST_MESSAGE_LOG")) {
        if (FILE* f = std::fopen(sink, "a")) {
            std::fprintf(f, "%s\t%s\t%s\n", utf8Caption.c_str(), IconName(flags), utf8Text.c_str());
            std::fclose(f);
        }
        return kIdOk;
    }
    Uint32 sdlFlags = SDL_MESSAGEBOX_INFORMATION;
    // The masked value is compared whole because the codes share bits: a warning, 0x30, also
    // contains the error's 0x10. Anything else is shown as information.
    if ((flags & kMbIconMask) == kMbIconError) sdlFlags = SDL_MESSAGEBOX_ERROR;
    if ((flags & kMbIconMask) == kMbIconWarning) sdlFlags = SDL_MESSAGEBOX_WARNING;
    // If SDL cannot show the box, the text goes to stderr; the result is kIdOk in every case.
    if (SDL_ShowSimpleMessageBox(sdlFlags, utf8Caption.c_str(), utf8Text.c_str(), nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    return kIdOk;
}

void AddEventHook(EventHook hook, void* user) { g_hooks.push_back({hook, user}); }

void RemoveEventHook(EventHook hook, void* user) {
    // Removes every entry with this function and user pointer, so a hook added twice goes in one
    // call.
    std::erase_if(g_hooks, [&](const Hook& h) { return h.fn == hook && h.user == user; });
}

SDL_Window* SdlWindowOf(Window* window) { return window ? window->sdl : nullptr; }

}  // namespace platform

// What a desktop does to a window: find it by title, close it, look at it.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

class XConnection {
public:
    explicit XConnection(const std::string& display);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    bool Open() const { return display_ != nullptr; }

    // Waits until a window with this exact title exists.
    std::optional<Window> WaitForWindow(const std::string& title, std::chrono::milliseconds timeout);
    struct Geometry {
        int x, y, width, height;
    };
    std::optional<Geometry> GetGeometry(Window window);
    // Waits until the window has this size (a full-screen switch takes the desktop a moment);
    // its last geometry either way.
    std::optional<Geometry> WaitForSize(Window window, int width, int height,
                                        std::chrono::milliseconds timeout);
    // The first image of the window's _NET_WM_ICON (pixels 0xAARRGGBB), once it is set.
    struct Icon {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
    };
    std::optional<Icon> WaitForIcon(Window window, std::chrono::milliseconds timeout);
    // WM_DELETE_WINDOW, as a desktop's close button sends it.
    bool SendDeleteWindow(Window window);
    // Held keys repeat no more on this server: a key still held when a box comes up would
    // close it at once.
    void StopKeyRepeat();
    Screenshot GrabRoot();

private:
    Display* display_ = nullptr;
};

bool WritePng(const Screenshot& shot, const std::string& path);
// A PNG file (a picture the game dumped) as a screenshot; nothing when it cannot be read.
std::optional<Screenshot> ReadPng(const std::string& path);

}  // namespace testing_support

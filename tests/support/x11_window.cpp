/*
 * Watches and prods another program's window from outside, over a separate connection to the X
 * server. The waiting methods poll, since a window, its size and its icon appear at times the
 * caller cannot know; a window found by title is then passed to the other calls. Screen grabs
 * become 0xRRGGBB pixels, which the PNG functions write to disk and read back in the same layout.
 */
#include "support/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <thread>

namespace testing_support {
namespace {

// Searches depth first, the given window before its children, and stops at the first exact title
// match. A window that cannot be queried counts as having no match, so its siblings are still
// searched.
std::optional<Window> FindByTitle(Display* d, Window w, const std::string& title) {
    // SDL sets the name as UTF8_STRING, which XFetchName does not return.
    XTextProperty name;
    if (XGetWMName(d, w, &name) && name.value) {
        bool match = title == std::string(reinterpret_cast<char*>(name.value), name.nitems);
        XFree(name.value);
        if (match) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) found = FindByTitle(d, children[i], title);
    if (children) XFree(children);
    return found;
}

}  // namespace

namespace {
// Windows come and go while the tree is walked; a vanished window is no reason to exit.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

XConnection::XConnection(const std::string& display) {
    // Xlib's default handler ends the process on a protocol error. The handler is shared by the
    // whole process, so this affects its other X connections too.
    XSetErrorHandler(IgnoreXError);
    display_ = XOpenDisplay(display.c_str());
}

XConnection::~XConnection() {
    if (display_) XCloseDisplay(display_);
}

std::optional<Window> XConnection::WaitForWindow(const std::string& title,
                                                 std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    // The time is checked before the first search, so a zero timeout returns nothing even if the
    // window is there.
    while (std::chrono::steady_clock::now() < end) {
        if (auto w = FindByTitle(display_, DefaultRootWindow(display_), title)) return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

std::optional<XConnection::Geometry> XConnection::GetGeometry(Window window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window, &a)) return std::nullopt;
    int x = 0, y = 0;
    Window child;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame. Translating the window's own corner (0, 0) gives its place on the screen.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return Geometry{x, y, a.width, a.height};
}

std::optional<XConnection::Geometry> XConnection::WaitForSize(Window window, int width,
                                                              int height,
                                                              std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    auto geometry = GetGeometry(window);
    while ((!geometry || geometry->width != width || geometry->height != height) &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        geometry = GetGeometry(window);
    }
    // After a timeout this is the last geometry seen, whatever its size, so the caller must
    // compare it. It is empty only if the last query failed.
    return geometry;
}

std::optional<XConnection::Icon> XConnection::WaitForIcon(Window window,
                                                          std::chrono::milliseconds timeout) {
    const Atom property = XInternAtom(display_, "_NET_WM_ICON", False);
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so up to 4 MiB of the property is fetched.
        if (XGetWindowProperty(display_, window, property, 0, 1 << 20, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data) == Success &&
            data) {
            // Format 32 arrives as longs.
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            std::optional<Icon> icon;
            // The property holds width, height, then the pixels, so a 32 × 32 icon needs 1026
            // values. A shorter one is ignored and tried again; images after the first are not
            // read.
            if (format == 32 && count >= 2 && values[0] * values[1] <= count - 2) {
                icon = Icon{int(values[0]), int(values[1]), {}};
                for (unsigned long i = 0; i < values[0] * values[1]; ++i)
                    icon->pixels.push_back(uint32_t(values[2 + i]));
            }
            XFree(data);
            if (icon) return icon;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

// Asks the window to close as a window manager's close button does, leaving the program to act on
// it. True means the event was sent, not that the window closed.
bool XConnection::SendDeleteWindow(Window window) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    Status s = XSendEvent(display_, window, False, NoEventMask, &e);
    // No reply is awaited here, so without the flush the event could stay in Xlib's buffer.
    XFlush(display_);
    return s != 0;
}

void XConnection::StopKeyRepeat() {
    XAutoRepeatOff(display_);
    // Waits until the server has handled the request, so keys pressed afterwards through another
    // connection no longer repeat. The setting belongs to the server, not to this connection.
    XSync(display_, False);
}

Screenshot XConnection::GrabRoot() {
    Screenshot shot;
    Window root = DefaultRootWindow(display_);
    XWindowAttributes a;
    XGetWindowAttributes(display_, root, &a);
    XImage* image = XGetImage(display_, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return shot;
    shot.width = a.width;
    shot.height = a.height;
    shot.pixels.resize(size_t(a.width) * size_t(a.height));
    // XGetPixel takes care of the image's depth and byte order. The mask drops what lies above the
    // 24 colour bits, so equal colours compare equal.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            shot.pixels[size_t(y) * size_t(a.width) + size_t(x)] =
                static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    XDestroyImage(image);
    return shot;
}

bool WritePng(const Screenshot& shot, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a nonzero value, so a failure in any later
    // png call ends in this cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, shot.width, shot.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row is reused for the whole picture. A pixel 0x102030 becomes the bytes 10 20 30, red
    // first.
    std::vector<uint8_t> row(size_t(shot.width) * 3);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            uint32_t p = shot.At(x, y);
            row[size_t(x) * 3] = uint8_t(p >> 16);
            row[size_t(x) * 3 + 1] = uint8_t(p >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

std::optional<Screenshot> ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    // Must be set before the buffer is sized: PNG_IMAGE_SIZE depends on the format, here 3 bytes a
    // pixel, and libpng converts other kinds of PNG to it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
    Screenshot shot{int(image.width), int(image.height), std::vector<uint32_t>(size_t(image.width) * image.height)};
    for (size_t i = 0; i < shot.pixels.size(); ++i)
        shot.pixels[i] = uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    return shot;
}

}  // namespace testing_support

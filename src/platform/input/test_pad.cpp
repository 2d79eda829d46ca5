/*
 * Plays a virtual SDL joystick from lines of text in a file. Attaching fills the shared g_testPad,
 * whose null joystick means there is no pad, so feeding and detaching do nothing. Each feed reads
 * what is new, cuts it at line ends and applies the lines that parse, skipping the others.
 */
#include "platform/input/test_pad.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

struct TestPad {
    int deviceIndex = -1;
    SDL_Joystick* joystick = nullptr;
    std::string path;
    // Stays open between feeds, so its offset marks how far the lines have been read.
    int file = -1;
    std::string pending;  // a line not yet ended
};

TestPad g_testPad;
constexpr size_t kLongestLine = 64;

// Takes one integer off the front of text, so calls in a row read successive numbers.
bool ReadInt(std::string_view& text, int* value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    if (error != std::errc() || end == text.data()) return false;
    text.remove_prefix(size_t(end - text.data()));
    return true;
}

// Each line is its own change, as a real pad reports it: a press and release read together
// are two events, not nothing.
void Apply(const TestPadEvent& event) {
    if (event.kind == TestPadEvent::kButton)
        SDL_JoystickSetVirtualButton(g_testPad.joystick, event.index, Uint8(event.value));
    else
        SDL_JoystickSetVirtualAxis(g_testPad.joystick, event.index, Sint16(event.value));
    SDL_JoystickUpdate();
}

}  // namespace

bool ParseTestPadLine(std::string_view line, TestPadEvent* event) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    TestPadEvent parsed{};
    // These are the button limits; the axis branch replaces all three.
    int limitLow = 0, limitHigh = 1, count = kTestPadButtons;
    if (line.starts_with("button ")) {
        parsed.kind = TestPadEvent::kButton;
        line.remove_prefix(7);
    } else if (line.starts_with("axis ")) {
        parsed.kind = TestPadEvent::kAxis;
        line.remove_prefix(5);
        limitLow = -32768;
        limitHigh = 32767;
        count = kTestPadAxes;
    } else {
        return false;
    }
    // Nothing may follow the second number: "button 3 1" gives index 3 and value 1, while "button
    // 3 1 x" fails here and "button 10 1" fails the index check below.
    if (!ReadInt(line, &parsed.index) || !ReadInt(line, &parsed.value) || !line.empty())
        return false;
    if (parsed.index < 0 || parsed.index >= count) return false;
    if (parsed.value < limitLow || parsed.value > limitHigh) return false;
    *event = parsed;
    return true;
}

int AttachTestPad() {
    const char* path = std::getenv("VLMR_TEST_PAD");
    // An empty path counts as unset, and a second call returns the pad already attached.
    if (!path || !*path || g_testPad.joystick) return g_testPad.deviceIndex;
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, kTestPadAxes,
                                                kTestPadButtons, 0);
    if (index < 0) return -1;
    g_testPad.joystick = SDL_JoystickOpen(index);
    if (!g_testPad.joystick) {
        SDL_JoystickDetachVirtual(index);
        return -1;
    }
    g_testPad.deviceIndex = index;
    g_testPad.path = path;
    return index;
}

int TestPadDeviceIndex() {
    return g_testPad.deviceIndex;
}

void FeedTestPad() {
    if (!g_testPad.joystick) return;
    if (g_testPad.file < 0) {
        g_testPad.file = open(g_testPad.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // The file may not exist yet, so the next feed tries again.
        if (g_testPad.file < 0) return;
    }
    char buffer[4096];
    ssize_t got;
    // At the end of the file read gives 0, and lines appended later are picked up by the next
    // feed.
    while ((got = read(g_testPad.file, buffer, sizeof buffer)) > 0) {
        g_testPad.pending.append(buffer, size_t(got));
        size_t end;
        // A line cut off by the read stays in pending: "butt" waits until "on 1 1" and its line
        // end arrive.
        while ((end = g_testPad.pending.find('\n')) != std::string::npos) {
            TestPadEvent event;
            if (ParseTestPadLine(std::string_view(g_testPad.pending).substr(0, end), &event))
                Apply(event);
            g_testPad.pending.erase(0, end + 1);
        }
        // No line is that long: what runs on without an end is not one.
        if (g_testPad.pending.size() > kLongestLine) g_testPad.pending.clear();
    }
}

void DetachTestPad() {
    if (!g_testPad.joystick) return;
    SDL_JoystickClose(g_testPad.joystick);
    SDL_JoystickDetachVirtual(g_testPad.deviceIndex);
    if (g_testPad.file >= 0) close(g_testPad.file);
    // Puts deviceIndex back to -1, so EnumControllers lists the real controllers and a pad can be
    // attached again.
    g_testPad = {};
}

}  // namespace platform

// What went down since a device was last read, from SDL's events as they arrive. The devices
// are read once a frame; a key or button pressed and let go between two reads would otherwise
// never be seen, so each one that went down counts as held for the next read.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <memory>

namespace platform {

class DownLatch {
public:
    // The index an event presses on this device, or -1 when it presses nothing here.
    using PressOf = int (*)(const SDL_Event& event, const void* device);

    DownLatch(size_t count, PressOf pressOf, const void* device);
    ~DownLatch();
    DownLatch(const DownLatch&) = delete;
    DownLatch& operator=(const DownLatch&) = delete;

    // Whether index went down since the last Clear.
    bool WentDown(size_t index) const;
    // After each read.
    void Clear();

private:
    static int Watch(void* user, SDL_Event* event);

    size_t count_;
    PressOf pressOf_;
    const void* device_;
    // SDL may call the watch from the thread that pushes the event.
    std::unique_ptr<std::atomic<bool>[]> down_;
};

}  // namespace platform

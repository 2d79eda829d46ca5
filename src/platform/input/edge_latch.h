// What went down and what went up since a device was last read, from SDL's events as they
// arrive. The devices are read once a frame: a key or button pressed and let go between two
// reads would otherwise never be seen, and one let go and pressed again would read as held
// throughout, its second press lost.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <memory>

namespace platform {

class EdgeLatch {
public:
    // The index an event presses or lets go on this device (index -1 when it does neither here).
    struct Edge {
        int index;
        bool down;
    };
    using EdgeOf = Edge (*)(const SDL_Event& event, const void* device);

    EdgeLatch(size_t count, EdgeOf edgeOf, const void* device);
    ~EdgeLatch();
    EdgeLatch(const EdgeLatch&) = delete;
    EdgeLatch& operator=(const EdgeLatch&) = delete;

    // Whether index went down, or up, since it was last taken; either way it is cleared.
    bool TakeDown(size_t index);
    bool TakeUp(size_t index);

private:
    static int Watch(void* user, SDL_Event* event);

    size_t count_;
    EdgeOf edgeOf_;
    const void* device_;
    // SDL may call the watch from the thread that pushes the event.
    std::unique_ptr<std::atomic<bool>[]> down_, up_;
};

}  // namespace platform

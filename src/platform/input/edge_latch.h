// What went down and what went up since a device was last read, from SDL's events as they
// arrive. The devices are read once a frame: a key, button or stick side pressed and let go
// between two reads would otherwise never be seen, and one let go and pressed again would read
// as held throughout, its second press lost.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <memory>

namespace platform {

class EdgeLatch {
public:
    // An index an event presses or lets go on this device; index -1 is no edge.
    struct Edge {
        int index = -1;
        bool down = false;
    };
    // Most events make one edge at most; a stick thrown from one side to the other makes two.
    struct Edges {
        Edge first, second;
    };
    using EdgeOf = Edges (*)(const SDL_Event& event, const void* device);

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

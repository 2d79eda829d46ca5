/*
 * Keeps two sticky flags per index, one for going down and one for going up, which the event watch
 * raises and the matching Take call lowers.
 */
#include "platform/input/edge_latch.h"

#include <initializer_list>

namespace platform {

EdgeLatch::EdgeLatch(size_t count, EdgeOf edgeOf, const void* device)
    : count_(count),
      edgeOf_(edgeOf),
      device_(device),
      down_(new std::atomic<bool>[count]),
      up_(new std::atomic<bool>[count]) {
    for (size_t i = 0; i < count_; ++i) {
        down_[i].store(false, std::memory_order_relaxed);
        up_[i].store(false, std::memory_order_relaxed);
    }
    SDL_AddEventWatch(&EdgeLatch::Watch, this);
}

EdgeLatch::~EdgeLatch() {
    SDL_DelEventWatch(&EdgeLatch::Watch, this);
}

bool EdgeLatch::TakeDown(size_t index) {
    // exchange reads and lowers the flag in one step, so an edge arriving from another thread
    // meanwhile is returned now or kept for the next call; a separate load and store could wipe it
    // out.
    return index < count_ && down_[index].exchange(false, std::memory_order_relaxed);
}

bool EdgeLatch::TakeUp(size_t index) {
    return index < count_ && up_[index].exchange(false, std::memory_order_relaxed);
}

int EdgeLatch::Watch(void* user, SDL_Event* event) {
    auto* latch = static_cast<EdgeLatch*>(user);
    const Edges edges = latch->edgeOf_(*event, latch->device_);
    // An unused Edge keeps index -1 and fails the range test.
    for (const Edge& edge : {edges.first, edges.second})
        if (edge.index >= 0 && size_t(edge.index) < latch->count_)
            (edge.down ? latch->down_ : latch->up_)[edge.index].store(true,
                                                                       std::memory_order_relaxed);
    return 1;
}

}  // namespace platform

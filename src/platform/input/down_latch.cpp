/*
 * Turns SDL events into one sticky flag per index: the watch raises a flag as its event arrives,
 * and it stays up until Clear lowers them all.
 */
#include "platform/input/down_latch.h"

namespace platform {

DownLatch::DownLatch(size_t count, PressOf pressOf, const void* device)
    : count_(count), pressOf_(pressOf), device_(device), down_(new std::atomic<bool>[count]) {
    // Lowered before the watch is registered, since events may come from another thread from then
    // on.
    Clear();
    SDL_AddEventWatch(&DownLatch::Watch, this);
}

DownLatch::~DownLatch() {
    SDL_DelEventWatch(&DownLatch::Watch, this);
}

bool DownLatch::WentDown(size_t index) const {
    return index < count_ && down_[index].load(std::memory_order_relaxed);
}

void DownLatch::Clear() {
    for (size_t i = 0; i < count_; ++i) down_[i].store(false, std::memory_order_relaxed);
}

int DownLatch::Watch(void* user, SDL_Event* event) {
    auto* latch = static_cast<DownLatch*>(user);
    const int index = latch->pressOf_(*event, latch->device_);
    if (index >= 0 && size_t(index) < latch->count_)
        latch->down_[index].store(true, std::memory_order_relaxed);
    return 1;
}

}  // namespace platform

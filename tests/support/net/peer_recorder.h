// Records what a peer's handler is given, for tests that wait on it.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/peer/peer.h"

// Keeps a log shared between the threads that call the handler and the test that reads it. The
// handler appends an entry under the lock and wakes waiters, which check their condition against
// the whole log under that same lock. The close flag and its counter are atomics outside the lock.
struct PeerRecord {
    platform::PeerMessageType type;
    uint32_t player;
    std::vector<uint8_t> data;
    std::thread::id thread;
};

class PeerRecorder {
public:
    // The returned function holds `this`, so the recorder must outlive its last call. The
    // message's bytes are copied, so a record does not depend on the sender's buffer.
    platform::PeerHandler Handler() {
        return [this](const platform::PeerMessage& message) {
            if (closed_) ++afterClose_;
            std::lock_guard<std::mutex> hold(lock_);
            records_.push_back(PeerRecord{message.type, message.player,
                                          {message.data, message.data + message.size}, std::this_thread::get_id()});
            changed_.notify_all();
        };
    }

    // Waits (generously) until the records satisfy `done`.
    template <class Done>
    bool WaitFor(Done done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        // Records that came before the call count too, since the condition is tested before the
        // first wait. `done` runs with the lock held, so it must not call Records or Count.
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, limit, [&] { return done(records_); });
    }

    std::vector<PeerRecord> Records() {
        std::lock_guard<std::mutex> hold(lock_);
        return records_;
    }
    size_t Count(platform::PeerMessageType type) {
        std::lock_guard<std::mutex> hold(lock_);
        return size_t(std::count_if(records_.begin(), records_.end(), [&](const PeerRecord& r) { return r.type == type; }));
    }
    // From here on every handler call is counted as one too many.
    void MarkClosed() { closed_ = true; }
    int CallsAfterClose() const { return afterClose_; }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<PeerRecord> records_;
    std::atomic<bool> closed_{false};
    std::atomic<int> afterClose_{0};
};

// A call that should return at once, given a deadline so that a regression fails the test
// there and then instead of hanging until the suite's timeout. The deadline is far beyond
// what the call takes on a loaded machine; it bounds a hang, it never decides a pass.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace testing_support {

constexpr std::chrono::seconds kReturnsAtOnce{4};

// Runs work on a thread of its own; when it has not returned by the deadline, release() frees
// it (opens the FIFO it waits on, say) before it is waited for. False when it was late.
inline bool ReturnsBy(std::chrono::seconds deadline, const std::function<void()>& work,
                      const std::function<void()>& release) {
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    const bool inTime = done.wait_for(deadline) == std::future_status::ready;
    if (!inTime) release();
    worker.join();
    return inTime;
}

}  // namespace testing_support

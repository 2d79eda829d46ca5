// Worker threads, critical sections and scoped locks.
#pragma once

#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class CriticalSection {
public:
    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }
    std::mutex& Native() { return mutex_; }

private:
    std::mutex mutex_;
};

// Holds the section for its scope.
class SingleLock {
public:
    explicit SingleLock(CriticalSection& section) : lock_(section.Native()) {}

private:
    std::lock_guard<std::mutex> lock_;
};

// A thread that runs one function; Join waits for it to end.
class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread() { Join(); }

    bool Start(std::function<void()> body) {
        if (thread_.joinable()) return false;
        thread_ = std::thread(std::move(body));
        return true;
    }
    void Join() {
        if (thread_.joinable()) thread_.join();
    }
    bool Running() const { return thread_.joinable(); }

private:
    std::thread thread_;
};

}  // namespace platform

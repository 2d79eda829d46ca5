// "network.log": one line per network step or failure, from the main thread and the lobby's
// worker thread. Text from the network only ever goes in as a "%s" argument.
#pragma once

#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>

#include "platform/file/file_handle.h"

class CNetworkLog {
public:
    // Nothing touches the file until the first line.
    explicit CNetworkLog(std::string path) : path_(std::move(path)) {}
    ~CNetworkLog() { End(); }
    CNetworkLog(const CNetworkLog&) = delete;
    CNetworkLog& operator=(const CNetworkLog&) = delete;

    // "[seconds since 1970] " and the text, cut at 1023 characters; no line end is added. The
    // line reaches the file before this returns.
    void Write(const char* format, std::va_list args);
    // Flushes and closes; later lines are dropped.
    void End();

    // Tests watch each line's formatted text as it is written.
    using Tap = std::function<void(const std::string& text)>;
    void SetTap(Tap tap);

private:
    std::mutex lock_;
    std::string path_;
    platform::FileHandle file_ = platform::kInvalidFile;
    bool opened_ = false;
    bool ended_ = false;
    Tap tap_;
};

// The program's log in the working folder, replaced by the first line of a run. It ends at
// program exit; lines written after that (by objects destroyed later) are dropped.
void WriteNetworkLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetNetworkLogTap(CNetworkLog::Tap tap);

#include "net/network_log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace {

constexpr size_t kLineBuffer = 1024;

// Outlives the log itself, so a line written during exit after the log has gone is dropped.
std::atomic<bool> g_programLogEnded{false};

struct ProgramLog {
    CNetworkLog log{"network.log"};
    ~ProgramLog() {
        log.End();
        g_programLogEnded = true;
    }
};

CNetworkLog* ProgramNetworkLog() {
    if (g_programLogEnded) return nullptr;
    static ProgramLog program;
    return &program.log;
}

}  // namespace

void CNetworkLog::Write(const char* format, std::va_list args) {
    char text[kLineBuffer];
    std::vsnprintf(text, sizeof text, format, args);
    std::lock_guard<std::mutex> hold(lock_);
    if (ended_) return;
    if (!opened_) {
        // A log that cannot be opened is skipped.
        opened_ = true;
        file_ = platform::OpenWrite(path_.c_str());
    }
    // Each line is on disk once written: the log is read after a crash, or by a test while the
    // game runs.
    char line[kLineBuffer + 32];
    const int length = std::snprintf(line, sizeof line, "[%lld] %s",
                                     static_cast<long long>(std::time(nullptr)), text);
    if (length > 0) platform::WriteFile(file_, line, std::min(size_t(length), sizeof line - 1));
    if (tap_) tap_(text);
}

void CNetworkLog::End() {
    std::lock_guard<std::mutex> hold(lock_);
    ended_ = true;
    platform::CloseFile(file_);
    file_ = platform::kInvalidFile;
}

void CNetworkLog::SetTap(Tap tap) {
    std::lock_guard<std::mutex> hold(lock_);
    tap_ = std::move(tap);
}

void WriteNetworkLog(const char* format, ...) {
    CNetworkLog* log = ProgramNetworkLog();
    if (!log) return;
    std::va_list args;
    va_start(args, format);
    log->Write(format, args);
    va_end(args);
}

void SetNetworkLogTap(CNetworkLog::Tap tap) {
    if (CNetworkLog* log = ProgramNetworkLog()) log->SetTap(std::move(tap));
}

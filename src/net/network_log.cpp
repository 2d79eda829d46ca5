#include "net/network_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>

namespace {

struct NetworkLog {
    std::mutex lock;
    std::ofstream file;
    bool opened = false;
    std::function<void(const std::string&)> tap;
};

NetworkLog& Log() {
    static NetworkLog log;
    return log;
}

}  // namespace

void WriteNetworkLog(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    NetworkLog& log = Log();
    std::lock_guard<std::mutex> hold(log.lock);
    // The first line of a run replaces the last run's file.
    if (!log.opened) {
        log.opened = true;
        log.file.open("network.log", std::ios::out | std::ios::trunc);
    }
    log.file << '[' << static_cast<long long>(std::time(nullptr)) << "] " << text;
    if (log.tap) log.tap(text);
}

void SetNetworkLogTap(std::function<void(const std::string& text)> tap) {
    NetworkLog& log = Log();
    std::lock_guard<std::mutex> hold(log.lock);
    log.tap = std::move(tap);
}

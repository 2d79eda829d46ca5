// An X server of the test's own (Xvfb on a free display), optionally with a window manager,
// and the real game run from a temporary folder on it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/build_paths.h"

namespace testing_support {

class XvfbServer {
public:
    // width × height × 24; false from Started() when Xvfb could not be run.
    XvfbServer(int width, int height, bool windowManager);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Started() const { return display_ >= 0; }
    std::string Display() const;

private:
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    int display_ = -1;
};

// The whole file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// The file's lines; none when it cannot be read.
std::vector<std::string> ReadLines(const std::string& path);
// Waits until the file's lines from line `from` on pass the test (a program's log growing as it
// runs, such as VLMR_TEST_INPUT_LOG's line a fixed step); those lines, or none after the timeout.
std::optional<std::vector<std::string>> WaitForLines(
    const std::string& path, size_t from,
    const std::function<bool(const std::vector<std::string>&)>& test,
    std::chrono::milliseconds timeout);

// The longest a test waits for the game to do what it waits on: a bound on a hang only, which a
// game on a machine loaded many times over still keeps well inside.
inline constexpr std::chrono::seconds kHangBound{300};

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

class GameProcess {
public:
    // Runs the game from workDir: the program works in its own folder, so it is placed there
    // (hard-linked, or copied across file systems) with its data folder linked beside it.
    // Started from startDir when one is given, else from workDir itself.
    GameProcess(const std::string& workDir, const std::map<std::string, std::string>& env,
                const std::vector<std::string>& args = {}, const std::string& startDir = {});
    ~GameProcess();
    pid_t Pid() const { return pid_; }
    // The exit status, or nothing when it is still running after the timeout.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    bool Running();
    void Signal(int sig);

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace testing_support

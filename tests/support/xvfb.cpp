/*
 * Starts an X server, an optional window manager and the game as child processes, and reads the
 * files that programs leave behind. Spawn starts each of them and Stop ends them, so a destructor
 * needs only the process id. The server reports its display number through a pipe, and Display()
 * turns that into the name handed to the window manager. A game needs its work folder to exist
 * first, and GameProcess keeps the exit status once it has collected it.
 */
#include "support/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>


namespace testing_support {
namespace {

// The parent gets the child's id, or -1 when fork fails. The child never returns from here: a
// failed chdir or exec ends it with status 127. A keepFd of -1 keeps no extra descriptor.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& workDir, int keepFd) {
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0) return pid;
    // A test that dies must not leave its server or game running (they would hold ctest's
    // output pipe open).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may die between fork and prctl, and then no death signal would ever come. A
    // changed parent id shows that.
    if (getppid() != parent) _exit(127);
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) dup2(devnull, 0);
    // Open pipes and files of the test would otherwise stay open in the child.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) close(fd);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Asks with SIGTERM, polls 100 times 20 ms apart (about two seconds), then forces the end and
// reaps the child. An id of 0 or -1 must not reach kill, which would signal a whole group or every
// process it may.
void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Whether a window manager has taken the screen: it names its check window on the root.
bool WindowManagerRunning(const std::string& display) {
    const std::string command =
        "DISPLAY=" + display + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null";
    std::FILE* out = popen(command.c_str(), "r");
    if (!out) return false;
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    pclose(out);
    // The text decides: xprop prints a window id only when the property is set.
    return text.find("window id") != std::string::npos;
}

}  // namespace

XvfbServer::XvfbServer(int width, int height, bool windowManager) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                     "-nolisten", "tcp", "-noreset"},
                    {}, "", fds[1]);
    // With the parent's copy of the write end closed, the read below meets end of file if Xvfb
    // dies before it writes a number, instead of blocking forever.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // display_ stays -1, so Started() is false; the destructor still stops the server.
    if (number.empty()) return;
    display_ = std::atoi(number.c_str());
    if (windowManager) {
        windowManager_ = Spawn({"matchbox-window-manager", "-use_titlebar", "no"},
                               {{"DISPLAY", Display()}}, "", -1);
        // A window mapped before the manager has taken the screen keeps its own size.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (!WindowManagerRunning(Display()) && waitpid(windowManager_, nullptr, WNOHANG) == 0 &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string XvfbServer::Display() const {
    std::string name = std::to_string(display_);
    name.insert(name.begin(), ':');
    return name;
}

// The manager is a client of the server, so it goes first.
XvfbServer::~XvfbServer() {
    Stop(windowManager_);
    Stop(server_);
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vlmr-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place. On failure path_ stays empty and the
    // destructor removes nothing.
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // remove_all deletes symbolic links without following them, so a linked data folder keeps its
    // contents.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

GameProcess::GameProcess(const std::string& workDir, const std::map<std::string, std::string>& env,
                         const std::vector<std::string>& args, const std::string& startDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directory_symlink(GameDataDir(), fs::path(workDir) / "data", ec);
    // Not a symbolic link: the program finds its folder through the resolved path.
    const fs::path program = fs::path(workDir) / fs::path(GameBinary()).filename();
    fs::create_hard_link(GameBinary(), program, ec);
    if (ec) fs::copy_file(GameBinary(), program, fs::copy_options::overwrite_existing, ec);
    std::map<std::string, std::string> full = {{"LIBGL_ALWAYS_SOFTWARE", "1"},
                                               {"SDL_AUDIODRIVER", "dummy"}};
    // The caller's values replace the two defaults above.
    for (const auto& [k, v] : env) full[k] = v;
    std::vector<std::string> argv = {program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = Spawn(argv, full, startDir.empty() ? workDir : startDir, -1);
}

GameProcess::~GameProcess() {
    // Once the status is collected the system may give the id to another process, so it must not
    // be signalled.
    if (!status_) Stop(pid_);
}

// Polls every 20 ms and keeps the status, because waitpid hands it out only once. An exit with 3
// gives 3; death by SIGKILL (9) gives 128 + 9 = 137.
std::optional<int> GameProcess::Wait(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    auto end = std::chrono::steady_clock::now() + timeout;
    do {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

// A zero timeout still checks once, since the loop tests its deadline last.
bool GameProcess::Running() { return !Wait(std::chrono::milliseconds(0)); }

void GameProcess::Signal(int sig) {
    if (!status_) kill(pid_, sig);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Reads the whole file again each round, so a file that does not exist yet counts as having no
// lines. `from` counts from zero: with 5 lines and from 2, the test sees the last 3. It may also
// see an empty tail when the file has exactly `from` lines.
std::optional<std::vector<std::string>> WaitForLines(
    const std::string& path, size_t from,
    const std::function<bool(const std::vector<std::string>&)>& test,
    std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
        const auto lines = ReadLines(path);
        if (lines.size() >= from) {
            std::vector<std::string> tail(lines.begin() + long(from), lines.end());
            if (test(tail)) return tail;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

}  // namespace testing_support

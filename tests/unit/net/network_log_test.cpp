#include "net/network_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "support/deadline.h"
#include "support/working_folder.h"

namespace {

void Write(CNetworkLog& log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Write(CNetworkLog& log, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    log.Write(format, args);
    va_end(args);
}

TEST(NetworkLog, CutsAt1023CharactersAndAddsNoLineEnd) {
    WorkingFolder folder;
    CNetworkLog log("network.log");
    const std::string text(2000, 'x');
    Write(log, "%s", text.c_str());
    Write(log, "%s", "second\n");
    log.End();
    const std::string file = WorkingFolder::Read("network.log");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(file, match, std::regex(R"(\[(\d+)\] (x+)\[\d+\] second\n)")))
        << file.substr(0, 80);
    EXPECT_EQ(match[2].length(), 1023);
    EXPECT_GT(std::stoll(match[1]), 1700000000LL);
}

TEST(NetworkLog, LinesFromTwoThreadsStayWhole) {
    WorkingFolder folder;
    CNetworkLog log("network.log");
    auto writer = [&log](char who) {
        for (int i = 0; i < 1000; ++i)
            Write(log, "%c %04d %s\n", who, i, "--------------------------------------------");
    };
    std::thread a(writer, 'A'), b(writer, 'B');
    a.join();
    b.join();
    log.End();
    std::istringstream lines(WorkingFolder::Read("network.log"));
    const std::regex whole(R"(\[\d+\] [AB] \d{4} -{44})");
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        ASSERT_TRUE(std::regex_match(line, whole)) << line;
    EXPECT_EQ(count, 2000);
}

TEST(NetworkLog, FirstLineReplacesTheFileAndNoLineLeavesItAlone) {
    WorkingFolder folder;
    WorkingFolder::Write("network.log", "earlier run\n");
    { CNetworkLog quiet("network.log"); }
    EXPECT_EQ(WorkingFolder::Read("network.log"), "earlier run\n");

    CNetworkLog log("network.log");
    Write(log, "Lobby creating...\n");
    log.End();
    Write(log, "after the end\n");
    EXPECT_TRUE(std::regex_match(WorkingFolder::Read("network.log"),
                                 std::regex(R"(\[\d+\] Lobby creating\.\.\.\n)")));
}

TEST(NetworkLog, EachLineIsInTheFileWhileTheLogIsOpen) {
    WorkingFolder folder;
    CNetworkLog log("network.log");
    Write(log, "Lobby creating...\n");
    EXPECT_TRUE(std::regex_match(WorkingFolder::Read("network.log"),
                                 std::regex(R"(\[\d+\] Lobby creating\.\.\.\n)")));
    Write(log, "%s", "Lobby thread starting...\n");
    EXPECT_TRUE(std::regex_match(
        WorkingFolder::Read("network.log"),
        std::regex(R"(\[\d+\] Lobby creating\.\.\.\n\[\d+\] Lobby thread starting\.\.\.\n)")));
}

// A FIFO, a folder, a symbolic link or a hard link under the log's name is passed over at once:
// the lines still reach the tap, the links' file is untouched.
TEST(NetworkLog, WhatIsNotARegularFileUnderItsNameIsSkippedWithoutWaiting) {
    const struct {
        const char* what;
        std::function<void()> make;
    } makers[] = {
        {"a FIFO", [] { ASSERT_EQ(mkfifo("network.log", 0600), 0); }},
        {"a folder", [] { std::filesystem::create_directory("network.log"); }},
        {"a symbolic link", [] { std::filesystem::create_symlink("target.txt", "network.log"); }},
        {"a hard link", [] { std::filesystem::create_hard_link("target.txt", "network.log"); }},
    };
    for (const auto& m : makers) {
        WorkingFolder folder;
        WorkingFolder::Write("target.txt", "target");
        m.make();
        std::vector<std::string> tapped;
        CNetworkLog log("network.log");
        log.SetTap([&](const std::string& text) { tapped.push_back(text); });
        // A line that waits on a FIFO is freed by a reader, so the case fails rather than hangs.
        int reader = -1;
        EXPECT_TRUE(testing_support::ReturnsBy(
            testing_support::kReturnsAtOnce, [&] { Write(log, "Lobby creating...\n"); },
            [&] { reader = open("network.log", O_RDONLY | O_NONBLOCK); }))
            << m.what << ": the line waited";
        if (reader >= 0) close(reader);
        log.End();
        EXPECT_EQ(tapped, std::vector<std::string>{"Lobby creating...\n"}) << m.what;
        EXPECT_EQ(WorkingFolder::Read("target.txt"), "target") << m.what;
    }
}

// The program's log is made once per process, so the exit runs in a fresh one: the child
// re-runs this test up to the statement and then works in the parent's folder.
TEST(NetworkLogDeathTest, ProgramLogDropsLinesWrittenAfterItEnded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WorkingFolder folder;
    const bool parent = !std::getenv("VLMR_UNIT_EXIT_FOLDER");
    if (parent) setenv("VLMR_UNIT_EXIT_FOLDER", std::filesystem::current_path().c_str(), 1);
    EXPECT_EXIT(
        {
            const std::filesystem::path own = std::filesystem::current_path();
            std::filesystem::current_path(std::getenv("VLMR_UNIT_EXIT_FOLDER"));
            std::filesystem::remove(own);
            // Registered before the log exists, so it runs after the log has gone, as the
            // destructors of earlier global objects do.
            std::atexit([] { WriteNetworkLog("late\n"); });
            WriteNetworkLog("early %d\n", 1);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    if (parent) unsetenv("VLMR_UNIT_EXIT_FOLDER");
    EXPECT_TRUE(
        std::regex_match(WorkingFolder::Read("network.log"), std::regex(R"(\[\d+\] early 1\n)")));
}

}  // namespace

#include "platform/file/replace_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/working_folder.h"

using namespace platform;

namespace {

// The id of a process that has come and gone.
pid_t DeadProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

}  // namespace

TEST(ReplaceFile, StartUpClearsOnlyOurTemporariesOfGamesThatAreGone) {
    WorkingFolder folder;
    const std::string dead = std::to_string(DeadProcess());
    const std::string live = std::to_string(getpid());
    struct Case {
        std::string name;
        bool folder;
        bool stays;
    };
    const Case cases[] = {
        {"save.dat.tmp." + dead, false, false},
        {"replay07.dat.tmp." + dead, false, false},
        {"save.dat.tmp." + live, false, true},
        {"notes.txt.tmp." + dead, false, true},     // not one of ours
        {"save.dat.tmp." + dead + "x", false, true},  // no process id
        {"save.dat.tmp.0" + dead, false, true},
        {"save.dat.tmp.", false, true},
        {"replay08.dat.tmp." + dead, true, true},  // a folder is never removed
        {"save.dat", false, true},
    };
    for (const Case& c : cases) {
        if (c.folder)
            std::filesystem::create_directory(c.name);
        else
            WorkingFolder::Write(c.name, "bytes");
    }
    RemoveStaleTemporaries(".", [](const std::string& name) {
        return name == "save.dat" || name == "replay07.dat" || name == "replay08.dat";
    });
    for (const Case& c : cases) EXPECT_EQ(WorkingFolder::Exists(c.name), c.stays) << c.name;
}

// A hard link under the name is replaced as a name, the other name keeping its file; one under
// this game's temporary fails the replacement, both files as they were.
TEST(ReplaceFile, AHardLinkUnderTheNameOrItsTemporaryLeavesTheOtherNamesFile) {
    const struct {
        const char* what;
        std::string linked;
        int error;
        const char* replaced;  // "save.dat" afterwards
    } cases[] = {
        {"the name", "save.dat", 0, "new"},
        {"the temporary", "save.dat.tmp." + std::to_string(getpid()), EMLINK, "old"},
    };
    for (const auto& c : cases) {
        WorkingFolder folder;
        WorkingFolder::Write("other.dat", "other");
        if (c.linked != "save.dat") WorkingFolder::Write("save.dat", "old");
        std::filesystem::create_hard_link("other.dat", c.linked);
        EXPECT_EQ(ReplaceFile("save.dat", "new", 3), c.error) << c.what;
        EXPECT_EQ(WorkingFolder::Read("save.dat"), c.replaced) << c.what;
        EXPECT_EQ(WorkingFolder::Read("other.dat"), "other") << c.what;
    }
}

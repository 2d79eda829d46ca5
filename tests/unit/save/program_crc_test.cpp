#include "save/program_crc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/working_folder.h"

namespace {

// "/gc" writes the checksum into a "tmp.bin" of its own, new or old; one that is also another
// name's file is left alone with that file's bytes.
TEST(ProgramCrc, TmpBinIsWrittenOnlyAsAFileOfItsOwn) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "%x", unsigned(ComputeProgramCrc()));
    const struct {
        const char* what;
        void (*make)();
        const char* tmpBin;  // afterwards; nullptr for the checksum
    } cases[] = {
        {"missing", [] {}, nullptr},
        {"an old one", [] { WorkingFolder::Write("tmp.bin", "an older and longer text"); }, nullptr},
        {"a hard link", [] { std::filesystem::create_hard_link("other.txt", "tmp.bin"); }, "other"},
        {"a symbolic link", [] { std::filesystem::create_symlink("other.txt", "tmp.bin"); },
         "other"},
    };
    for (const auto& c : cases) {
        WorkingFolder folder;
        WorkingFolder::Write("other.txt", "other");
        c.make();
        WriteProgramCrcFile();
        EXPECT_EQ(WorkingFolder::Read("tmp.bin"), c.tmpBin ? c.tmpBin : expected) << c.what;
        EXPECT_EQ(WorkingFolder::Read("other.txt"), "other") << c.what;
    }
}

}  // namespace

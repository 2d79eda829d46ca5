/*
 * Checks that member ranges are tested against the archive's size, and how files are read into a
 * string.
 */
#include "packs/data_archive.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

TEST(DataArchive, MemberBoundsAreCheckedBeforeUse) {
    const std::string archive(100, 'x');
    // An empty member may sit at the very end, offset 100. In 32 bits 50 + UINT32_MAX wraps to 49,
    // so a plain sum would wrongly pass.
    struct Case {
        int32_t offset;
        uint32_t size;
        bool inside;
    } cases[] = {
        {0, 100, true},          {99, 1, true},         {100, 0, true}, {0, 0, true},
        {100, 1, false},         {60, 41, false},       {-1, 1, false}, {INT32_MIN, 10, false},
        {50, UINT32_MAX, false}, {INT32_MAX, 1, false},
    };
    for (const Case& c : cases) {
        MemberBytes bytes{};
        EXPECT_EQ(FindMemberBytes(archive, {c.offset, c.size, "M"}, bytes), c.inside)
            << c.offset << " + " << c.size;
        if (c.inside) {
            EXPECT_EQ(bytes.data, reinterpret_cast<const uint8_t*>(archive.data()) + c.offset);
            EXPECT_EQ(bytes.size, c.size);
        }
    }
}

TEST(DataArchive, ReadsAWholeFileAfterWhatTheBufferHolds) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("archive bytes", file);
    std::string buffer = "head:";
    // Writing left the file position at the end, so the reader has to go back to the start itself.
    EXPECT_TRUE(ReadFileToString(buffer, file));
    EXPECT_EQ(buffer, "head:archive bytes");
    std::fclose(file);
}

TEST(DataArchive, AMissingArchiveFailsToRead) {
    std::string buffer;
    EXPECT_FALSE(ReadArchive("no-such-folder\\data999.dat", 1, buffer));
}

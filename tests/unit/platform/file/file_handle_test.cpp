#include "platform/file/file_handle.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/file/file_read.h"

#include "support/deadline.h"
#include "support/working_folder.h"

using namespace platform;

TEST(FileHandle, ReadsSeeksAndSizesAnExistingFileByItsGamePath) {
    WorkingFolder folder;
    std::filesystem::create_directory("data");
    WorkingFolder::Write("data/track.dat", "0123456789");
    const FileHandle file = OpenSharedRead("data\\track.dat");
    ASSERT_NE(file, kInvalidFile);
    const FileHandle second = OpenSharedRead("data\\track.dat");
    ASSERT_NE(second, kInvalidFile) << "another reader may open it too";
    CloseFile(second);

    EXPECT_EQ(FileSize(file), 10);
    char bytes[16] = {};
    EXPECT_EQ(ReadFile(file, bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "0123");
    EXPECT_EQ(SeekFile(file, 0, SeekOrigin::kCurrent), 4);
    EXPECT_EQ(SeekFile(file, -3, SeekOrigin::kEnd), 7);
    EXPECT_EQ(ReadFile(file, bytes, 16), 3) << "a read at the end is cut short";
    EXPECT_EQ(ReadFile(file, bytes, 16), 0);
    EXPECT_EQ(SeekFile(file, -11, SeekOrigin::kEnd), -1) << "before the start";
    EXPECT_EQ(SeekFile(file, 0, SeekOrigin::kCurrent), 10) << "a failed seek moves nothing";
    EXPECT_EQ(SeekFile(file, int64_t(1) << 33, SeekOrigin::kBegin), int64_t(1) << 33);
    EXPECT_EQ(ReadFile(file, bytes, 16), 0);
    CloseFile(file);

    EXPECT_EQ(OpenSharedRead("data\\missing.dat"), kInvalidFile);
    EXPECT_EQ(OpenSharedRead("data"), kInvalidFile) << "a folder is no file";
    EXPECT_EQ(ReadFile(kInvalidFile, bytes, 1), -1);
    EXPECT_EQ(SeekFile(kInvalidFile, 0, SeekOrigin::kBegin), -1);
    EXPECT_EQ(FileSize(kInvalidFile), -1);
}

// Whatever stands under a file's name that is not a regular file (a FIFO no one writes to, a
// folder) is refused at once by every way of reading, never waited on.
TEST(FileHandle, EveryReadRefusesWhatIsNotARegularFileWithoutWaiting) {
    WorkingFolder folder;
    ASSERT_EQ(mkfifo("pipe.dat", 0600), 0);
    std::filesystem::create_directory("folder.dat");
    WorkingFolder::Write("file.dat", "0123456789");
    struct Case {
        const char* name;
        bool regular;
    };
    for (const Case& c : {Case{"pipe.dat", false}, Case{"folder.dat", false},
                          Case{"missing.dat", false}, Case{"file.dat", true}}) {
        SCOPED_TRACE(c.name);
        bool handle = false, sequential = false, whole = false;
        int64_t start = 0;
        std::string wholeBytes = "old";
        // An open that waits on a FIFO is freed by a writer, which stays until the last read,
        // so the case fails rather than hangs.
        int writer = -1;
        EXPECT_TRUE(testing_support::ReturnsBy(
            testing_support::kReturnsAtOnce,
            [&] {
                const FileHandle file = OpenSharedRead(c.name);
                handle = file != kInvalidFile;
                CloseFile(file);
                std::FILE* stream = OpenSequentialRead(c.name);
                sequential = stream != nullptr;
                if (stream) std::fclose(stream);
                char bytes[4];
                start = ReadFileStart(c.name, bytes, sizeof bytes);
                whole = ReadWholeFile(c.name, 100, wholeBytes);
            },
            [&] { writer = open(c.name, O_WRONLY | O_NONBLOCK); }))
            << "a read waited";
        if (writer >= 0) close(writer);
        EXPECT_EQ(handle, c.regular);
        EXPECT_EQ(sequential, c.regular);
        EXPECT_EQ(start, c.regular ? 4 : -1);
        EXPECT_EQ(whole, c.regular);
        EXPECT_EQ(wholeBytes, c.regular ? "0123456789" : "");
    }
}

// A write opens only a regular file or makes a missing one; whatever else stands under the name
// (a FIFO read or not, a folder, a symbolic link, even one to nowhere, a hard link: a file with
// another name too) is refused at once and left as it was, the links' files untouched.
TEST(FileHandle, AWriteOpensOnlyARegularFileWithoutWaitingOrFollowingALink) {
    WorkingFolder folder;
    WorkingFolder::Write("file.dat", "0123456789");
    WorkingFolder::Write("target.dat", "target");
    ASSERT_EQ(mkfifo("pipe.dat", 0600), 0);
    ASSERT_EQ(mkfifo("read-pipe.dat", 0600), 0);
    const int reader = open("read-pipe.dat", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::filesystem::create_directory("folder.dat");
    std::filesystem::create_symlink("target.dat", "link.dat");
    std::filesystem::create_symlink("nowhere.dat", "dangling.dat");
    WorkingFolder::Write("other.dat", "other");
    std::filesystem::create_hard_link("other.dat", "hard-link.dat");
    struct Case {
        const char* name;
        int error;  // 0: written
    };
    for (const Case& c : {Case{"missing.dat", 0}, Case{"file.dat", 0}, Case{"pipe.dat", ENXIO},
                          Case{"read-pipe.dat", ENXIO}, Case{"folder.dat", EISDIR},
                          Case{"link.dat", ELOOP}, Case{"dangling.dat", ELOOP},
                          Case{"hard-link.dat", EMLINK}}) {
        SCOPED_TRACE(c.name);
        struct stat before {};
        lstat(c.name, &before);
        FileHandle file = kInvalidFile;
        int error = 0;
        // An open that waits on a FIFO is freed by a reader, so the case fails rather than hangs.
        int reader = -1;
        EXPECT_TRUE(testing_support::ReturnsBy(
            testing_support::kReturnsAtOnce,
            [&] {
                errno = 0;
                file = OpenWrite(c.name);
                error = file == kInvalidFile ? errno : 0;
            },
            [&] { reader = open(c.name, O_RDONLY | O_NONBLOCK); }))
            << "the open waited";
        if (reader >= 0) close(reader);
        EXPECT_EQ(error, c.error);
        if (c.error == 0) {
            EXPECT_TRUE(WriteFile(file, "new", 3));
            CloseFile(file);
            EXPECT_EQ(WorkingFolder::Read(c.name), "new") << "emptied before the write";
            continue;
        }
        CloseFile(file);
        struct stat after {};
        ASSERT_EQ(lstat(c.name, &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    }
    char bytes[4];
    EXPECT_EQ(read(reader, bytes, sizeof bytes), 0) << "nothing went into the pipe";
    close(reader);
    EXPECT_EQ(WorkingFolder::Read("target.dat"), "target");
    EXPECT_EQ(WorkingFolder::Read("other.dat"), "other");
    EXPECT_FALSE(WorkingFolder::Exists("nowhere.dat"));
    EXPECT_FALSE(WriteFile(kInvalidFile, "new", 3));
}

TEST(FileHandle, ReadsAWholeFileOnlyUpToItsLimit) {
    WorkingFolder folder;
    WorkingFolder::Write("file.dat", "0123456789");
    std::string whole;
    EXPECT_TRUE(ReadWholeFile("file.dat", 10, whole));
    EXPECT_EQ(whole, "0123456789");
    EXPECT_FALSE(ReadWholeFile("file.dat", 9, whole)) << "one byte past the limit";
    EXPECT_EQ(whole, "");
    char start[16] = {};
    EXPECT_EQ(ReadFileStart("file.dat", start, 4), 4) << "only what was asked";
    EXPECT_EQ(ReadFileStart("file.dat", start, sizeof start), 10) << "cut short at the end";
}

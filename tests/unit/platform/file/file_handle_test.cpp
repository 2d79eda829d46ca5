#include "platform/file/file_handle.h"

#include <gtest/gtest.h>

#include <filesystem>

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

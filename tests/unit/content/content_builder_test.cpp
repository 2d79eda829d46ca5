// The content builder writes the same bytes on every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/build_paths.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as empty.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under a folder, by its path relative to the folder.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    // Folders are skipped. Relative paths as keys let the trees of two runs match although their
    // roots differ.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = ReadAll(entry.path());
    return files;
}

}  // namespace

TEST(ContentBuilder, IsDeterministic) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path root =
        fs::temp_directory_path() / ("vlmr_content_" + std::to_string(::getpid()));
    for (const char* run : {"a", "b"}) {
        const std::string command = testing_support::ContentBuilderBinary() + " --data " +
                                    (root / run / "data").string() + " --source " +
                                    (root / run / "source").string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const auto a = Tree(root / "a"), b = Tree(root / "b");
    // Two empty trees would also be equal, so the builder must first have written a fair number of
    // files.
    EXPECT_GT(a.size(), 240u);
    // A plain truth check keeps a mismatch from printing the contents of both trees.
    EXPECT_TRUE(a == b);
    fs::remove_all(root);
}

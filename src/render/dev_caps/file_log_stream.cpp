#include "render/dev_caps/file_log_stream.h"

#include <cstdio>

CFileLogStream::~CFileLogStream() {
    // A file that cannot be opened is skipped: the log is no reason to stop the game.
    FILE* file = std::fopen(fileName_.c_str(), "wb");
    if (!file) return;
    std::string text = str();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

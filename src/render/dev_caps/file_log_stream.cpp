#include "render/dev_caps/file_log_stream.h"

#include "platform/file/file_handle.h"

CFileLogStream::~CFileLogStream() {
    // A file that cannot be opened is skipped: the log is no reason to stop the game.
    const platform::FileHandle file = platform::OpenWrite(fileName_.c_str());
    if (file == platform::kInvalidFile) return;
    const std::string text = str();
    platform::WriteFile(file, text.data(), text.size());
    platform::CloseFile(file);
}

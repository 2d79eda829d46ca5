#include "save/save_file.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "options/effect_options.h"
#include "options/option_data.h"
#include "platform/file/file_read.h"
#include "platform/file/replace_file.h"
#include "save/save_record.h"
#include "save/write_failure.h"

namespace {

bool ReadSaveFile(SaveBlock& plain) {
    SaveBlock bytes{};
    if (platform::ReadFileStart(kSaveFileName, bytes.data(), bytes.size()) != int64_t(bytes.size()))
        return false;
    return DecipherSaveFile(bytes, plain);
}

void KeepRejectedSave() {
    const std::string kept = std::string(kSaveFileName) + ".bad";
    std::error_code error;
    std::filesystem::rename(kSaveFileName, kept, error);
    if (error)
        std::fprintf(stderr, "%s cannot be read and could not be kept as %s: %s\n", kSaveFileName,
                     kept.c_str(), error.message().c_str());
    else
        std::fprintf(stderr, "%s cannot be read; kept as %s\n", kSaveFileName, kept.c_str());
}

}  // namespace

bool SaveGame() {
    if (!g_optionData) return false;
    SaveBlock plain;
    BuildSaveRecord(plain);
    SaveBlock file;
    EncipherSaveRecord(plain, file);
    const int error = platform::ReplaceFile(kSaveFileName, file.data(), file.size());
    if (error == 0) return true;
    ReportUnwrittenFile(kSaveFileName, error);
    return false;
}

bool LoadGame() {
    GetEffectOptionEx().LoadOrCreate();
    if (!g_optionData) return false;
    SaveBlock plain;
    if (ReadSaveFile(plain)) {
        ApplySaveRecord(plain);
        return true;
    }
    std::error_code error;
    if (std::filesystem::exists(kSaveFileName, error)) KeepRejectedSave();
    return false;
}

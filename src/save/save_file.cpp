#include "save/save_file.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "options/effect_options.h"
#include "options/option_data.h"
#include "platform/file/file_read.h"
#include "platform/file/rename_file.h"
#include "platform/file/replace_file.h"
#include "save/save_record.h"
#include "save/write_failure.h"

namespace {

// Set by LoadGame when "save.dat" stays unread where it is (it did not open, or it is damaged
// and could not be kept): this run saves nothing over it.
bool g_saveHeldBack = false;

void HoldBackSaves(const std::string& why) {
    g_saveHeldBack = true;
    ReportFileFailure(why + " Nothing is saved over it in this run.");
}

// Rejected saves kept beside the game: "save.dat.bad", then "save.dat.bad.2" and on. When all
// are taken the newest takes the last name, so the first ones and the newest are kept.
constexpr int kKeptRejectedSaves = 5;

std::string KeptName(int n) {
    const std::string first = std::string(kSaveFileName) + ".bad";
    return n == 1 ? first : first + "." + std::to_string(n);
}

void KeepRejectedSave() {
    std::string kept;
    int error = EEXIST;
    for (int n = 1; n <= kKeptRejectedSaves && error == EEXIST; ++n) {
        kept = KeptName(n);
        error = platform::RenameWithoutReplacing(kSaveFileName, kept);
    }
    const bool replacing = error == EEXIST;
    if (replacing) error = std::rename(kSaveFileName, kept.c_str()) == 0 ? 0 : errno;
    if (error != 0)
        HoldBackSaves(FileFailureText(kSaveFileName, "is damaged and could not be kept as " + kept,
                                      error));
    else if (replacing)
        std::fprintf(stderr, "%s cannot be read; kept as %s, replacing the one kept there (at most "
                     "%d are kept)\n", kSaveFileName, kept.c_str(), kKeptRejectedSaves);
    else
        std::fprintf(stderr, "%s cannot be read; kept as %s\n", kSaveFileName, kept.c_str());
}

}  // namespace

bool SaveGame() {
    if (!g_optionData || g_saveHeldBack) return false;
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
    g_saveHeldBack = false;
    if (!g_optionData) return false;
    SaveBlock bytes{};
    const int64_t read = platform::ReadFileStart(kSaveFileName, bytes.data(), bytes.size());
    if (read < 0) {
        // No bytes, so nothing shows the save damaged: one the player may not open (another
        // account's, say) is left as it is.
        const int error = errno;
        if (error != ENOENT) HoldBackSaves(FileFailureText(kSaveFileName, "could not be read", error));
        return false;
    }
    SaveBlock plain;
    if (read == int64_t(bytes.size()) && DecipherSaveFile(bytes, plain)) {
        ApplySaveRecord(plain);
        return true;
    }
    KeepRejectedSave();
    return false;
}

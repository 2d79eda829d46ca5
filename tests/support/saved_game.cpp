/*
 * Writes and reads the game's save through its own save code, working on the global game state and
 * options. SaveGame and LoadGame are given no folder, so both directions switch the process's
 * current folder for the call and put it back before returning the result.
 */
#include "support/saved_game.h"

#include <cstring>
#include <filesystem>

#include "app/game_state.h"
#include "input/control_mapping.h"
#include "options/option_data.h"
#include "race/records/course_records.h"
#include "save/save_file.h"

namespace testing_support {

bool WriteSilentSave(const std::string& folder, int resolution,
                     const std::function<void()>& change) {
    g_optionData = &g_optionRecord;
    std::memcpy(g_gameState.allTimeRecords, kDefaultCourseRecords, sizeof kDefaultCourseRecords);
    ResetWeeklyRecords();
    SetDefaultButtonMap();
    g_optionData->SetDefaults();
    g_optionData->SetBgmVolume(0);
    g_optionData->SetResolution(resolution);
    // Runs after the defaults so that its edits win, and before the folder changes, so relative
    // paths in it still start from the caller's folder.
    if (change) change();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const bool saved = SaveGame();
    std::filesystem::current_path(previous);
    return saved;
}

void LockMachine(COptionData& options, int machine) {
    // The save image keeps the unlock flags, one byte a machine from byte 32.
    constexpr size_t kUnlockFlags = 32;
    uint8_t image[kOptionImageBytes];
    // Going through the image changes a single byte of it: machine 3 clears byte 35.
    options.StoreImage(image);
    image[kUnlockFlags + size_t(machine)] = 0;
    options.LoadImage(image);
}

bool ReadSave(const std::string& folder) {
    g_optionData = &g_optionRecord;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const bool loaded = LoadGame();
    std::filesystem::current_path(previous);
    return loaded;
}

}  // namespace testing_support

/*
 * Converts between the live game state and the enciphered block kept in the save file. Saving goes
 * through BuildSaveRecord, which seals the plain record with its CRC, and then EncipherSaveRecord.
 * Loading goes through DecipherSaveFile, and ApplySaveRecord follows only when that returned true.
 * Both directions share one cipher and the offsets in save_layout, so a change to the layout
 * affects both.
 */
#include "save/save_record.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "app/game_state.h"
#include "base/little_endian.h"
#include "input/input_devices.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "save/blowfish.h"
#include "save/crc32.h"

namespace {

// A build setting (VLMR_SAVE_KEY); its terminating zero is part of the key.
constexpr char kSaveKey[] = VLMR_SAVE_KEY;
// Ten 4-byte entries fill the 40 bytes from kButtonMap (8) up to kOptions (48).
constexpr int kButtonMapEntries = 10;
constexpr int32_t kButtonCount = 10;

// The tables are stored as the game state holds them.
static_assert(std::endian::native == std::endian::little);
// The table must take exactly 7484 - 284 = 7200 bytes. A table of another size stops the build
// here instead of overwriting the next field.
static_assert(sizeof(CourseRecordTable) ==
              save_layout::kWeekStamp - save_layout::kAllTimeRecords);
// Leaves 284 - 48 = 236 bytes for the option image.
static_assert(save_layout::kAllTimeRecords == save_layout::kOptions + kOptionImageBytes);
static_assert(save_layout::kPreviousWeekRecords + sizeof(CourseRecordTable) == save_layout::kCrc);

// The key schedule is the costly part of the cipher: run it once.
const CBlowfish& SaveCipher() {
    // Built on the first call, then only read.
    static const CBlowfish cipher = [] {
        CBlowfish c;
        c.Initialize(reinterpret_cast<const uint8_t*>(kSaveKey), sizeof kSaveKey);
        return c;
    }();
    return cipher;
}

// Covers bytes 0 to 21887, so neither the CRC field nor the padding behind it counts.
uint32_t RecordCrc(const SaveBlock& plain) { return Crc32(plain.data(), save_layout::kCrc); }

}  // namespace

// g_optionData must be set before this is called.
void BuildSaveRecord(SaveBlock& plain) {
    using namespace save_layout;
    // Gives the 4 bytes after the CRC a fixed value, as no step below writes them.
    plain.fill(0);
    std::memcpy(&plain[kMagic], kSaveMagic.data(), kSaveMagic.size());
    StoreLe32(&plain[kVersion], kSaveVersion);
    for (int i = 0; i < kButtonMapEntries; ++i)
        StoreLe32(&plain[kButtonMap + 4 * i], uint32_t(g_inputRecord.buttonMap[i]));
    g_optionData->StoreImage(&plain[kOptions]);
    std::memcpy(&plain[kAllTimeRecords], g_gameState.allTimeRecords, sizeof(CourseRecordTable));
    StoreLe32(&plain[kWeekStamp], uint32_t(g_gameState.weekStamp));
    std::memcpy(&plain[kWeekRecords], g_gameState.weekRecords, sizeof(CourseRecordTable));
    std::memcpy(&plain[kPreviousWeekRecords], g_gameState.previousWeekRecords,
                sizeof(CourseRecordTable));
    // Has to come last: a field changed after sealing makes CheckSaveRecord return false.
    SealSaveRecord(plain);
}

void SealSaveRecord(SaveBlock& plain) { StoreLe32(&plain[save_layout::kCrc], RecordCrc(plain)); }

void EncipherSaveRecord(const SaveBlock& plain, SaveBlock& file) {
    // Encode fills the 21892 record bytes up to 21896, exactly the size of the block.
    SaveCipher().Encode(plain.data(), file.data(), save_layout::kRecordBytes);
}

bool CheckSaveRecord(const SaveBlock& plain) {
    // The CRC is compared first, so the version is judged only in a record whose bytes match it.
    if (LoadLe32(&plain[save_layout::kCrc]) != RecordCrc(plain)) return false;
    return int32_t(LoadLe32(&plain[save_layout::kVersion])) == kSaveVersion;
}

bool DecipherSaveFile(const SaveBlock& file, SaveBlock& plain) {
    // plain is overwritten even when the check then fails, so its contents count only after a true
    // result.
    SaveCipher().Decode(file.data(), plain.data(), file.size());
    return CheckSaveRecord(plain);
}

void ApplySaveRecord(const SaveBlock& plain) {
    using namespace save_layout;
    // Defaults go in first, so that a stored button outside 0..9, such as 12, is skipped and its
    // entry keeps the default.
    SetDefaultButtonMap();
    for (int i = 0; i < kButtonMapEntries; ++i) {
        const int32_t button = int32_t(LoadLe32(&plain[kButtonMap + 4 * i]));
        if (button >= 0 && button < kButtonCount) g_inputRecord.buttonMap[i] = button;
    }
    g_optionData->LoadImage(&plain[kOptions]);
    g_optionData->ApplyEffectLevel();
    std::memcpy(g_gameState.allTimeRecords, &plain[kAllTimeRecords], sizeof(CourseRecordTable));
    g_gameState.weekStamp = LoadLe32(&plain[kWeekStamp]);
    std::memcpy(g_gameState.weekRecords, &plain[kWeekRecords], sizeof(CourseRecordTable));
    std::memcpy(g_gameState.previousWeekRecords, &plain[kPreviousWeekRecords],
                sizeof(CourseRecordTable));
    // Works on the tables in the game state, so it must follow the three copies above.
    const int restored = RestoreDamagedRecords(g_gameState.allTimeRecords) +
                         RestoreDamagedRecords(g_gameState.weekRecords) +
                         RestoreDamagedRecords(g_gameState.previousWeekRecords);
    if (restored > 0)
        std::fprintf(stderr, "save.dat: %d damaged record lists replaced by their defaults\n",
                     restored);
    // The file's refinements only hold under "MAX-QUALITY".
    if (!g_optionData->HasEffect(kEffectExtendedSettings)) GetEffectOptionEx().SetDefaults();
}

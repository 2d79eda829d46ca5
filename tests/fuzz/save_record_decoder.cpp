// A deciphered "save.dat" record of any content: its checks, and for a record that passes them
// the decoder, which must leave safe values. An odd first byte (the magic, which nothing
// checks) has the record sealed with our version first, so that the decoder is reached. What
// it loaded must also go into a record code.
#include <cstdlib>
#include <cstring>

#include "app/game_state.h"
#include "base/little_endian.h"
#include "input/input_devices.h"
#include "options/option_data.h"
#include "race/records/record_code.h"
#include "save/save_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_optionData = &g_optionRecord;
    SaveBlock plain{};
    std::memcpy(plain.data(), data, size < plain.size() ? size : plain.size());
    if (size > 0 && (data[0] & 1)) {
        StoreLe32(&plain[save_layout::kVersion], kSaveVersion);
        SealSaveRecord(plain);
    }
    if (!CheckSaveRecord(plain)) return 0;
    ApplySaveRecord(plain);
    for (int32_t button : g_inputRecord.buttonMap)
        if (button < 0 || button > 9) std::abort();
    COptionData& options = *g_optionData;
    if (options.GetResolution() < 0 || options.GetResolution() > 4) std::abort();
    if (std::strlen(options.GetPlayerName()) > 8) std::abort();
    if (options.GetRacePort() < 1 || options.GetRacePort() > 65535) std::abort();
    // Every list left loaded keeps each machine once, inside the time ranges.
    for (CourseRecordTable* table : {&g_gameState.allTimeRecords, &g_gameState.weekRecords,
                                     &g_gameState.previousWeekRecords})
        if (RestoreDamagedRecords(*table) != 0) std::abort();
    if (BuildRecordCode(options.GetPlayerName(), 0).size() != kRecordCodeChars) std::abort();
    for (int slot = 0; slot < kCourseBgmSlots; ++slot)
        if (options.GetCourseBgm(slot) < 0 || options.GetCourseBgm(slot) > kCourseBgmSlots + 1)
            std::abort();
    return 0;
}

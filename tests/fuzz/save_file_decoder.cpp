// LoadGame's decoder: any file bytes, and (odd first byte) any plain record that passes the
// CRC and version checks, must load without an overrun and leave safe values.
#include <cstdlib>
#include <cstring>

#include "base/little_endian.h"
#include "input/input_devices.h"
#include "options/option_data.h"
#include "save/save_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_optionData = &g_optionRecord;
    SaveBlock file{};
    std::memcpy(file.data(), data, size < file.size() ? size : file.size());
    if (size > 0 && (data[0] & 1)) {
        SaveBlock plain = file;
        StoreLe32(&plain[save_layout::kVersion], kSaveVersion);
        SealSaveRecord(plain);
        EncipherSaveRecord(plain, file);
    }
    SaveBlock plain;
    if (!DecipherSaveFile(file, plain)) return 0;
    ApplySaveRecord(plain);
    for (int32_t button : g_inputRecord.buttonMap)
        if (button < 0 || button > 9) std::abort();
    const COptionData& options = *g_optionData;
    if (options.GetResolution() < 0 || options.GetResolution() > 4) std::abort();
    if (std::strlen(options.GetPlayerName()) > 8) std::abort();
    return 0;
}

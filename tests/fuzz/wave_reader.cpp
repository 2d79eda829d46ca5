// A sound-bank member of any shape through the WAVE reader: its format, up to 64 KB of its
// data, and back to the data's start.
#include "sound/wave_reader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CWaveReader reader;
    if (reader.Open(data, size, CWaveReader::kModeRead) < 0) return 0;
    std::vector<uint8_t> out(reader.DataSize() < 65536 ? reader.DataSize() : 65536);
    uint32_t read = 0;
    if (!out.empty()) reader.Read(out.data(), uint32_t(out.size()), &read);
    reader.Rewind();
    return 0;
}

// LoadGame's reading of "save.dat": any file bytes through the cipher and the record's CRC and
// version checks. With an odd first byte the input is also taken as a plain record: sealed
// and enciphered, it must decipher back whole.
#include <cstdlib>
#include <cstring>

#include "base/little_endian.h"
#include "save/save_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveBlock file{};
    std::memcpy(file.data(), data, size < file.size() ? size : file.size());
    SaveBlock plain;
    DecipherSaveFile(file, plain);
    if (size > 0 && (data[0] & 1)) {
        SaveBlock record = file;
        StoreLe32(&record[save_layout::kVersion], kSaveVersion);
        SealSaveRecord(record);
        EncipherSaveRecord(record, file);
        if (!DecipherSaveFile(file, plain) ||
            std::memcmp(plain.data(), record.data(), save_layout::kRecordBytes) != 0)
            std::abort();
    }
    return 0;
}

// The stored host address (from "save.dat") is split into fields and each read as a number:
// any bytes must split without writing past the field table.
#include "base/text_fields.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char delimiter = char(data[0]);
    const std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
    TextFields fields;
    int count = 0;
    if (twAnalyzeStr(line.c_str(), fields, count, delimiter))
        for (int i = 0; i < count; ++i) ParseFirstNumber(fields[i]);
    std::string name = line;
    StripExtension(name.data());
    return 0;
}

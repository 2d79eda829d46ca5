/*
 * Loads the running program's file whole into memory, takes its CRC and can write that out as
 * text.
 */
#include "save/program_crc.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file/file_handle.h"
#include "platform/window/clock.h"
#include "save/crc32.h"

uint32_t ComputeProgramCrc() {
    const std::string path = platform::ProgramPath();
    if (path.empty()) return 0;
    // Opening at the end makes tellg give the size; seekg goes back to the start before the read.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return 0;
    const std::streamoff size = file.tellg();
    if (size < 0) return 0;
    std::vector<char> bytes(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(bytes.data(), size)) return 0;
    return Crc32(bytes.data(), bytes.size());
}

void WriteProgramCrcFile() {
    const platform::FileHandle file = platform::OpenWrite("tmp.bin");
    if (file == platform::kInvalidFile) return;
    // Room for the at most 8 digits of 32 bits and the terminating zero, which is not written to
    // the file.
    char text[16];
    const int length =
        std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(ComputeProgramCrc()));
    platform::WriteFile(file, text, size_t(length));
    platform::CloseFile(file);
}

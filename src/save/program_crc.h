// The checksum of the running program's own file, for "/gc" and the record code.
#pragma once

#include <cstdint>

// The game's CRC over the program file's bytes; 0 when the file cannot be read.
uint32_t ComputeProgramCrc();
// "/gc": writes that CRC as lower-case hexadecimal, without a line end, to "tmp.bin".
void WriteProgramCrcFile();

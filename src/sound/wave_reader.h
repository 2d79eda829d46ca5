// Reads a RIFF WAVE image held in memory: its format, then its sample data in pieces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio/memory_file.h"
#include "platform/audio/mixer.h"

class CWaveReader {
public:
    enum { kModeRead = 1 };
    CWaveReader() = default;
    ~CWaveReader();
    CWaveReader(const CWaveReader&) = delete;
    CWaveReader& operator=(const CWaveReader&) = delete;

    // E_FAIL for anything but a RIFF "WAVE" with a "fmt " of 16 bytes or more and a "data" chunk.
    int32_t Open(const void* image, size_t size, int mode);
    int32_t ReadHeader();
    // Back to the first byte of the sample data.
    int32_t Rewind();
    int32_t Read(uint8_t* destination, uint32_t bytes, uint32_t* bytesRead);
    void Close();

    const platform::WaveFormat* Format() const { return format_; }
    // The extra bytes after the format (non-PCM formats only).
    const uint8_t* FormatExtra() const { return formatExtra_; }
    uint32_t DataSize() const { return dataSize_; }

private:
    void FreeFormat();

    platform::WaveFormat* format_ = nullptr;
    uint8_t* formatExtra_ = nullptr;
    platform::MemoryFile* file_ = nullptr;
    platform::MmioChunk riffChunk_;
    platform::MmioChunk dataChunk_;
    uint32_t dataSize_ = 0;
};

/*
 * Parses a RIFF WAVE image through a memory file. Open runs ReadHeader, which checks the RIFF form
 * and copies the format, then Rewind, which finds the data chunk. Read then hands out sample bytes
 * and counts down dataChunk_.size, so that field holds the bytes still unread while dataSize_
 * keeps the full length. Calling Rewind finds the chunk again, which restores both the position
 * and the count.
 */
#include "sound/wave_reader.h"

#include <cstring>

#include "platform/audio/audio_results.h"

using namespace platform;

namespace {

constexpr uint32_t kRiff = MakeFourCc('R', 'I', 'F', 'F');
constexpr uint32_t kWave = MakeFourCc('W', 'A', 'V', 'E');
constexpr uint32_t kFmt = MakeFourCc('f', 'm', 't', ' ');
constexpr uint32_t kData = MakeFourCc('d', 'a', 't', 'a');
constexpr int kPcmFormatBytes = 16;

}  // namespace

CWaveReader::~CWaveReader() {
    Close();
    FreeFormat();
}

void CWaveReader::FreeFormat() {
    delete format_;
    format_ = nullptr;
    delete[] formatExtra_;
    formatExtra_ = nullptr;
}

int32_t CWaveReader::Open(const void* image, size_t size, int) {
    if (!image || size == 0) return kEInvalidArg;
    // Dropping the previous format and file first lets one reader be opened again on another
    // image.
    FreeFormat();
    Close();
    file_ = MmioOpenMemory(image, size);
    if (!file_) return kEFail;
    int32_t result = ReadHeader();
    if (result < 0) {
        Close();
        return result;
    }
    result = Rewind();
    if (result < 0) return result;
    // Taken before the first Read, because Read lowers dataChunk_.size.
    dataSize_ = dataChunk_.size;
    return kSOk;
}

int32_t CWaveReader::ReadHeader() {
    riffChunk_ = MmioChunk{};
    if (MmioDescend(file_, &riffChunk_, nullptr, 0) != kMmioOk || riffChunk_.id != kRiff ||
        riffChunk_.formType != kWave)
        return kEFail;
    MmioChunk fmt;
    fmt.id = kFmt;
    uint8_t raw[kPcmFormatBytes];
    if (MmioDescend(file_, &fmt, &riffChunk_, kMmioFindChunk) != kMmioOk ||
        fmt.size < kPcmFormatBytes || MmioRead(file_, raw, kPcmFormatBytes) != kPcmFormatBytes)
        return kEFail;
    format_ = new WaveFormat(ReadWaveFormat(raw));
    // A PCM format ends after its 16 bytes, so formatExtra_ stays null for it; other formats go on
    // with a 16-bit count and that many extra bytes.
    if (format_->formatTag != kWaveFormatPcm) {
        uint8_t extra[2];
        if (MmioRead(file_, extra, 2) != 2) {
            FreeFormat();
            return kEFail;
        }
        // The count is little-endian: bytes 0x20 0x00 give 32.
        format_->extraSize = uint16_t(extra[0] | extra[1] << 8);
        formatExtra_ = new uint8_t[format_->extraSize + 1];
        if (MmioRead(file_, formatExtra_, format_->extraSize) != format_->extraSize) {
            FreeFormat();
            return kEFail;
        }
    }
    if (MmioAscend(file_, &fmt) != kMmioOk) {
        FreeFormat();
        return kEFail;
    }
    return kSOk;
}

int32_t CWaveReader::Rewind() {
    if (!file_) return kCoENotInitialized;
    // The 4 bytes skipped are the form type "WAVE", so the search starts at the first chunk inside
    // the RIFF chunk, wherever earlier reads left the position.
    if (MmioSeek(file_, int32_t(riffChunk_.dataOffset + 4), kMmioSeekSet) < 0) return kEFail;
    dataChunk_ = MmioChunk{};
    dataChunk_.id = kData;
    if (MmioDescend(file_, &dataChunk_, &riffChunk_, kMmioFindChunk) != kMmioOk) return kEFail;
    return kSOk;
}

int32_t CWaveReader::Read(uint8_t* destination, uint32_t bytes, uint32_t* bytesRead) {
    if (!file_) return kCoENotInitialized;
    if (!destination || !bytesRead) return kEInvalidArg;
    *bytesRead = 0;
    MmioInfo info;
    if (MmioGetInfo(file_, &info) != kMmioOk) return kEFail;
    // With 100 bytes left, a request for 256 yields 100; after that Read succeeds with 0 bytes,
    // which is how a caller sees the end.
    const uint32_t n = bytes < dataChunk_.size ? bytes : dataChunk_.size;
    dataChunk_.size -= n;
    for (uint32_t i = 0; i < n; ++i) {
        if (info.next == info.endRead) {
            // An advance that brings no new bytes means the image ends before its data chunk's
            // stated size, and without this test the copy would run past the buffer.
            if (MmioAdvance(file_, &info) != kMmioOk || info.next == info.endRead) return kEFail;
        }
        destination[i] = *info.next++;
    }
    // The loop moved only the local copy of the read pointer; it must be handed back or the next
    // Read would repeat these bytes.
    if (MmioSetInfo(file_, info) != kMmioOk) return kEFail;
    *bytesRead = n;
    return kSOk;
}

void CWaveReader::Close() {
    MmioClose(file_);
    file_ = nullptr;
}

// Multimedia file I/O over a memory image: RIFF chunks found by descending and ascending,
// reads and seeks, and the buffered I/O record that readers copy from directly.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr uint32_t MakeFourCc(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

struct MmioChunk {
    uint32_t id = 0;
    uint32_t size = 0;
    uint32_t formType = 0;
    uint32_t dataOffset = 0;
    uint32_t flags = 0;
};

// The I/O buffer: next points at the next byte to read, endRead past the last valid one.
struct MmioInfo {
    const uint8_t* next = nullptr;
    const uint8_t* endRead = nullptr;
};

enum MmioDescendFlags : uint32_t { kMmioFindChunk = 0x10, kMmioFindRiff = 0x20 };
enum MmioSeekOrigin : int { kMmioSeekSet = 0, kMmioSeekCur = 1 };
constexpr int32_t kMmioOk = 0;
constexpr int32_t kMmioErrChunkNotFound = 265;
constexpr int32_t kMmioErrCannotSeek = 262;

class MemoryFile;

// Null for an empty image. The image must outlive the file.
MemoryFile* MmioOpenMemory(const void* image, size_t size);
void MmioClose(MemoryFile* file);
// Finds the next chunk (with the id, or RIFF form type, asked in chunk) inside parent, or
// inside the whole image without one; a chunk that runs past its parent is not found.
int32_t MmioDescend(MemoryFile* file, MmioChunk* chunk, const MmioChunk* parent, uint32_t flags);
// Moves past the end of a chunk that Descend entered (and its pad byte).
int32_t MmioAscend(MemoryFile* file, const MmioChunk* chunk);
// Bytes read (fewer at the end of the image), or -1.
int32_t MmioRead(MemoryFile* file, void* destination, int32_t bytes);
// The new position, or -1 when it would leave the image.
int32_t MmioSeek(MemoryFile* file, int32_t offset, int origin);
int32_t MmioGetInfo(MemoryFile* file, MmioInfo* info);
int32_t MmioSetInfo(MemoryFile* file, const MmioInfo& info);
// Refills the buffer from the current position; a memory file has nothing beyond its image.
int32_t MmioAdvance(MemoryFile* file, MmioInfo* info);

}  // namespace platform

/*
 * Walks the chunks of a RIFF image in memory with one cursor, position, that the calls share. A
 * reader opens the image, descends into the RIFF form and then into a chunk inside it, reads, and
 * ascends to reach the next chunk. MmioGetInfo lends pointers into the image for direct copying;
 * the cursor does not follow them until MmioSetInfo or MmioAdvance is called.
 */
#include "platform/audio/memory_file.h"

#include <cstring>

namespace platform {

class MemoryFile {
public:
    MemoryFile(const uint8_t* image, size_t size) : image(image), size(size) {}
    const uint8_t* image;
    size_t size;
    size_t position = 0;
};

namespace {

constexpr uint32_t kRiff = MakeFourCc('R', 'I', 'F', 'F');
constexpr uint32_t kList = MakeFourCc('L', 'I', 'S', 'T');

// Built byte by byte, so p needs no alignment and the host's byte order does not matter: 24 00 00
// 00 in hex gives 36.
uint32_t ReadWord(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

MemoryFile* MmioOpenMemory(const void* image, size_t size) {
    // The upper limit lets every offset in the image fit the int32_t results of MmioRead and
    // MmioSeek.
    if (!image || size == 0 || size > 0x7FFFFFFF) return nullptr;
    return new MemoryFile(static_cast<const uint8_t*>(image), size);
}

void MmioClose(MemoryFile* file) {
    delete file;
}

// A failed search leaves *chunk as it was, but the cursor stays past the chunks it skipped; seek
// back before looking for an earlier one.
int32_t MmioDescend(MemoryFile* file, MmioChunk* chunk, const MmioChunk* parent, uint32_t flags) {
    if (!file || !chunk) return kMmioErrChunkNotFound;
    size_t end = file->size;
    // A parent with dataOffset 8 and size 36 ends the search at 44.
    if (parent) end = size_t(parent->dataOffset) + parent->size;
    const uint32_t wantId = chunk->id;
    const uint32_t wantForm = chunk->formType;
    while (file->position + 8 <= end) {
        const uint8_t* p = file->image + file->position;
        MmioChunk found;
        found.id = ReadWord(p);
        found.size = ReadWord(p + 4);
        found.dataOffset = uint32_t(file->position + 8);
        if (size_t(found.dataOffset) + found.size > end) return kMmioErrChunkNotFound;
        const bool isForm = found.id == kRiff || found.id == kList;
        if (isForm) {
            // The form type is counted in the chunk's size, so a smaller chunk cannot hold one.
            if (found.size < 4) return kMmioErrChunkNotFound;
            found.formType = ReadWord(p + 8);
        }
        // With neither flag set, the next chunk matches whatever its id; kMmioFindRiff wins over
        // kMmioFindChunk.
        bool match = true;
        if (flags & kMmioFindRiff)
            match = found.id == kRiff && found.formType == wantForm;
        else if (flags & kMmioFindChunk)
            match = found.id == wantId;
        if (match) {
            // The form type is stepped over so that the next descend starts at the first inner
            // chunk: a RIFF header at 0 leaves the cursor at 12.
            file->position = found.dataOffset + (isForm ? 4 : 0);
            *chunk = found;
            return kMmioOk;
        }
        // The pad byte of an odd chunk is not in its size: 5 bytes at offset 20 put the next
        // header at 26.
        file->position = size_t(found.dataOffset) + found.size + (found.size & 1);
    }
    return kMmioErrChunkNotFound;
}

int32_t MmioAscend(MemoryFile* file, const MmioChunk* chunk) {
    if (!file || !chunk) return kMmioErrCannotSeek;
    size_t end = size_t(chunk->dataOffset) + chunk->size;
    if (chunk->size & 1) ++end;
    // The last chunk may lack its pad byte.
    if (end > file->size) end = file->size;
    file->position = end;
    return kMmioOk;
}

int32_t MmioRead(MemoryFile* file, void* destination, int32_t bytes) {
    if (!file || !destination || bytes < 0) return -1;
    size_t n = file->size - file->position;
    if (size_t(bytes) < n) n = size_t(bytes);
    std::memcpy(destination, file->image + file->position, n);
    file->position += n;
    return int32_t(n);
}

int32_t MmioSeek(MemoryFile* file, int32_t offset, int origin) {
    if (!file) return -1;
    const int64_t base = origin == kMmioSeekCur ? int64_t(file->position) : 0;
    // The 64-bit sum cannot overflow before the range test.
    const int64_t target = base + offset;
    if (target < 0 || target > int64_t(file->size)) return -1;
    file->position = size_t(target);
    return int32_t(target);
}

int32_t MmioGetInfo(MemoryFile* file, MmioInfo* info) {
    if (!file || !info) return kMmioErrCannotSeek;
    info->next = file->image + file->position;
    info->endRead = file->image + file->size;
    return kMmioOk;
}

int32_t MmioSetInfo(MemoryFile* file, const MmioInfo& info) {
    // A next equal to the image's end is valid and means that all was consumed.
    if (!file || info.next < file->image || info.next > file->image + file->size)
        return kMmioErrCannotSeek;
    file->position = size_t(info.next - file->image);
    return kMmioOk;
}

// Saves the reader's progress and lends the rest of the image again. Once next has reached endRead
// the two stay equal, which tells the reader that the data has ended.
int32_t MmioAdvance(MemoryFile* file, MmioInfo* info) {
    const int32_t result = MmioSetInfo(file, *info);
    if (result != kMmioOk) return result;
    return MmioGetInfo(file, info);
}

}  // namespace platform

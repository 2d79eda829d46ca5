/*
 * Turns an archive file into one descrambled string and finds bounds-checked members in it. The
 * member pointers lead into that string, so they hold only while it lives unchanged.
 */
#include "packs/data_archive.h"

#include "packs/archive_scramble.h"
#include "platform/file/file_read.h"

bool ReadFileToString(std::string& buffer, std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
    const size_t start = buffer.size();
    buffer.resize(start + static_cast<size_t>(size));
    const size_t read = std::fread(buffer.data() + start, 1, static_cast<size_t>(size), file);
    if (read != static_cast<size_t>(size)) {
        buffer.resize(start);
        return false;
    }
    return true;
}

// The buffer must come in empty: reading appends to it, but descrambling starts at its byte 0.
bool ReadArchive(const char* file, uint32_t key, std::string& buffer) {
    std::FILE* handle = platform::OpenSequentialRead(file);
    if (!handle) return false;
    const bool read = ReadFileToString(buffer, handle);
    std::fclose(handle);
    if (!read) return false;
    // An empty archive holds an empty pack: nothing to descramble.
    DescrambleBuffer(key, buffer);
    return true;
}

bool FindMemberBytes(const std::string& archive, const PackMember& member, MemberBytes& bytes) {
    if (member.offset < 0) return false;
    const size_t offset = static_cast<size_t>(member.offset);
    // Subtracting after the first test avoids an overflow in offset + size. With 100 bytes and
    // offset 90, size 10 passes and 11 fails.
    if (offset > archive.size() || member.size > archive.size() - offset) return false;
    bytes.data = reinterpret_cast<const uint8_t*>(archive.data()) + offset;
    bytes.size = member.size;
    return true;
}

// Reading the data archives: one sequential read into one buffer, descrambled in place,
// and the bounds of each member checked before its bytes are used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "packs/pack_directory.h"

// Appends the whole of an open file; true when its size could be read and all of it was.
bool ReadFileToString(std::string& buffer, std::FILE* file);

// Reads an archive named "data\dataNNN.dat" whole and descrambles it with its key.
bool ReadArchive(const char* file, uint32_t key, std::string& buffer);

struct MemberBytes {
    const uint8_t* data;
    size_t size;
};

// The bytes of a member, or false when its offset is negative or it does not end inside
// the archive.
bool FindMemberBytes(const std::string& archive, const PackMember& member, MemberBytes& bytes);

inline bool IsMemberListEnd(const PackMember& member) {
    return member.offset == -1;
}

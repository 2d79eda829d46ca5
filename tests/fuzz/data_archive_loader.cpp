// The pack loader over any archive: the first bytes give a member list of up to four rows
// (offset, size), the rest is the archive, descrambled and loaded both as a model pack
// and as a texture pack.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "packs/archive_scramble.h"
#include "packs/model_manager.h"
#include "packs/pack_loader.h"
#include "packs/texture_manager.h"
#include "platform/gfx/x/x_result.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kRows = 4;
    constexpr size_t kHeader = kRows * 8 + 4;
    if (size < kHeader) return 0;
    PackMember members[kRows + 1];
    for (size_t i = 0; i < kRows; ++i) {
        std::memcpy(&members[i].offset, data + i * 8, 4);
        std::memcpy(&members[i].size, data + i * 8 + 4, 4);
        members[i].name = "M";
        if (members[i].offset == -1) members[i].offset = 0;
    }
    members[kRows] = {-1, 0, ""};
    uint32_t key;
    std::memcpy(&key, data + kRows * 8, 4);
    std::string archive(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
    DescrambleBuffer(key, archive);
    BuildPackGroup<MdlEntry>(
        "M", "P", archive, members,
        [](MdlEntry& entry, const MemberBytes& bytes, const PackMember& member) {
            return !platform::XFailed(
                LoadMeshFromMemory(entry, nullptr, {}, bytes.data, bytes.size, 6, member.name));
        });
    BuildPackGroup<TexEntry>(
        "T", "P", archive, members,
        [](TexEntry& entry, const MemberBytes& bytes, const PackMember& member) {
            return !platform::XFailed(
                entry.CreateFromMemory(nullptr, bytes.data, bytes.size, member.name));
        });
    return 0;
}

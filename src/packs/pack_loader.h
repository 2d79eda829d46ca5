// The loading steps the model and texture packs share: read and descramble the archive,
// check every member's bounds and make its record, all or nothing.
#pragma once

#include <memory>
#include <string>

#include "packs/data_archive.h"
#include "packs/named_manager.h"

// makeEntry(entry, bytes, member) returns false when the member cannot be made; then, or
// when a member lies outside the archive, the whole group is discarded.
template <class Entry, class MakeEntry>
std::unique_ptr<CResourceGroup<Entry>> BuildPackGroup(const std::string& managerName,
                                                      const char* packName,
                                                      const std::string& archive,
                                                      const PackMember* members,
                                                      MakeEntry makeEntry) {
    auto group = std::make_unique<CResourceGroup<Entry>>(managerName, packName, archive.size());
    for (int n = 0; members && !IsMemberListEnd(members[n]); ++n) {
        MemberBytes bytes;
        if (!FindMemberBytes(archive, members[n], bytes)) return nullptr;
        Entry entry;
        if (!makeEntry(entry, bytes, members[n])) return nullptr;
        group->SetEntry(n, entry);
    }
    return group;
}

template <class Entry, class MakeEntry>
std::unique_ptr<CResourceGroup<Entry>> LoadPackGroup(const std::string& managerName,
                                                     const char* packName, const char* file,
                                                     uint32_t key, const PackMember* members,
                                                     MakeEntry makeEntry) {
    std::string archive;
    if (!ReadArchive(file, key, archive)) return nullptr;
    return BuildPackGroup<Entry>(managerName, packName, archive, members, makeEntry);
}

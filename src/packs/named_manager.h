// The base of the resource managers: loaded packs held by pack id, each slot owning its
// group, and the manager's name, which prefixes the names of its groups.
#pragma once

#include <memory>
#include <string>
#include <vector>

template <class Group>
class CNamedManager {
public:
    explicit CNamedManager(const char* name) : name_(name) {}
    virtual ~CNamedManager() = default;

    const std::string& Name() const { return name_; }
    int SlotCount() const { return static_cast<int>(slots_.size()); }

    // Stores a group at a pack id, growing the slots as needed; a group already held
    // there is deleted.
    void SetGroup(int index, std::unique_ptr<Group> group) {
        if (index < 0) return;
        if (index >= SlotCount()) slots_.resize(static_cast<size_t>(index) + 1);
        slots_[static_cast<size_t>(index)] = std::move(group);
    }

    // Deletes the group of a slot inside the array and empties the slot.
    void DeleteSlot(int index) {
        if (index >= 0 && index < SlotCount()) slots_[static_cast<size_t>(index)].reset();
    }

    // Null when the slot does not exist or is empty.
    Group* GetGroup(int index) const {
        if (index < 0 || index >= SlotCount()) return nullptr;
        return slots_[static_cast<size_t>(index)].get();
    }

private:
    std::string name_;
    std::vector<std::unique_ptr<Group>> slots_;
};

// One loaded pack: its records in member order, named "manager[pack]".
template <class Entry>
class CResourceGroup {
public:
    CResourceGroup(const std::string& managerName, const char* packName, size_t fileSize)
        : name_(managerName + "[" + packName + "]"), fileSize_(fileSize) {}

    const std::string& Name() const { return name_; }
    size_t FileSize() const { return fileSize_; }
    int Count() const { return static_cast<int>(entries_.size()); }

    // Stores a copy of the record, growing the array with empty records.
    void SetEntry(int index, const Entry& entry) {
        if (index < 0) return;
        if (index >= Count()) entries_.resize(static_cast<size_t>(index) + 1);
        entries_[static_cast<size_t>(index)] = entry;
    }

    void ClearEntry(int index) {
        if (index >= 0 && index < Count()) entries_[static_cast<size_t>(index)] = Entry{};
    }

    // Null when the index is negative or not below the count.
    const Entry* GetEntry(int index) const {
        if (index < 0 || index >= Count()) return nullptr;
        return &entries_[static_cast<size_t>(index)];
    }

private:
    std::string name_;
    size_t fileSize_;
    std::vector<Entry> entries_;
};

// Any bytes as "replay00.dat", loaded whole into the playback block, checked for both blocks
// and listed. The first four bytes (little-endian) give a count of zero bytes to append behind
// the rest, so a short input can stand for a file of full size. A load reported good must have
// met every header rule.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "race/car/machine_specs.h"
#include "race/records/course_records.h"
#include "race/records/replay_store.h"

namespace {

CReplayStore& Store() {
    static const auto store = std::make_unique<CReplayStore>();
    return *store;
}

void CheckLoaded(const ReplayBlock& block) {
    const ReplayHeader& h = block.header;
    if (h.version != kReplayVersion) std::abort();
    if (!((h.raceKind == 0 && h.trackCount == 8) || (h.raceKind == 1 && h.trackCount == 1)))
        std::abort();
    if (h.course < 0 || h.course >= kCourseCount) std::abort();
    if (h.roundIndex < 0 || h.roundIndex > 5) std::abort();
    if (h.ownLapCount < 0 || h.ownLapCount > kReplayMostLaps) std::abort();
    if (h.largestFrame < 0 || h.largestFrame >= kReplayFrames) std::abort();
    const int32_t machine = block.tracks[0].header.machine;
    if (machine < 0 || machine >= kMachineTypeCount) std::abort();
    if (!std::memchr(block.tracks[0].header.name, 0, kReplayNameBytes)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string folder = (std::filesystem::temp_directory_path() / "vlmr-fuzz-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    std::filesystem::current_path(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint32_t padding = 0;
    if (size >= 4) {
        std::memcpy(&padding, data, 4);
        data += 4;
        size -= 4;
    }
    padding %= uint32_t(sizeof(ReplayBlock) + 2);
    {
        std::ofstream file(CReplayStore::MakeFileName(0), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        const std::unique_ptr<char[]> zeros(new char[padding]());
        file.write(zeros.get(), padding);
    }
    CReplayStore& store = Store();
    if (store.LoadFile(0, false, kReplayPlayback)) {
        if (!store.IsLoaded()) std::abort();
        CheckLoaded(store.GetPlayback());
    }
    store.LoadFile(0, true, kReplayPlayback);
    store.AnyFileExists();
    store.BuildList();
    const CReplayListEntry& entry = store.GetListEntry(0);
    if (entry.machine != -1 && (entry.machine < 0 || entry.machine >= kMachineTypeCount ||
                                entry.course < 0 || entry.course >= kCourseCount))
        std::abort();
    return 0;
}

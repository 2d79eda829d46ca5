// Any bytes as a replay image in memory, read by the same rules as a replay file: loaded whole
// into the playback block, checked for the demonstration and read for the list. The first four
// bytes (little-endian) give a count of zero bytes that follow the rest, so a short input can
// stand for a replay of full size. A load reported good must have met every header rule.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "race/car/machine_specs.h"
#include "race/records/course_records.h"
#include "race/records/replay_store.h"

namespace {

CReplayStore& Store() {
    static const auto store = std::make_unique<CReplayStore>();
    return *store;
}

// The input's bytes, then as many zero bytes as asked for, without holding them.
class PaddedImage : public ReplaySource {
public:
    PaddedImage(const uint8_t* bytes, size_t size, size_t zeros)
        : bytes_(bytes), size_(size), length_(size + zeros) {}
    int64_t Length() override { return int64_t(length_); }
    bool Read(void* into, size_t bytes) override {
        if (bytes > length_ - at_) return false;
        auto* out = static_cast<uint8_t*>(into);
        const size_t held = at_ < size_ ? std::min(bytes, size_ - at_) : 0;
        std::memcpy(out, bytes_ + at_, held);
        std::memset(out + held, 0, bytes - held);
        at_ += bytes;
        return true;
    }
    bool SeekTo(int64_t offset) override {
        if (offset < 0 || size_t(offset) > length_) return false;
        at_ = size_t(offset);
        return true;
    }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t length_;
    size_t at_ = 0;
};

void CheckLoaded(const ReplayBlock& block) {
    const ReplayHeader& h = block.header;
    if (h.version != kReplayVersion) std::abort();
    if (!((h.raceKind == 0 && h.trackCount == 8) || (h.raceKind == 1 && h.trackCount == 1)))
        std::abort();
    if (h.course < 0 || h.course >= kCourseCount) std::abort();
    if (h.roundIndex < 0 || h.roundIndex > 5) std::abort();
    if (h.largestFrame < 0 || h.largestFrame >= kReplayFrames) std::abort();
    if (h.ownLapCount < 0 || h.ownLapCount > kReplayMostLaps) std::abort();
    const int32_t machine = block.tracks[0].header.machine;
    if (machine < 0 || machine >= kMachineTypeCount) std::abort();
    if (!std::memchr(block.tracks[0].header.name, 0, kReplayNameBytes)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint32_t padding = 0;
    if (size >= 4) {
        std::memcpy(&padding, data, 4);
        data += 4;
        size -= 4;
    }
    padding %= uint32_t(sizeof(ReplayBlock) + 2);
    CReplayStore& store = Store();
    PaddedImage whole(data, size, padding);
    if (store.Load(whole, "image", false, kReplayPlayback)) {
        if (!store.IsLoaded()) std::abort();
        CheckLoaded(store.GetPlayback());
    }
    for (const ReplayTarget target : {kReplayPlayback, kReplayScratch}) {
        PaddedImage checked(data, size, padding);
        store.Load(checked, "image", true, target);
    }
    return 0;
}

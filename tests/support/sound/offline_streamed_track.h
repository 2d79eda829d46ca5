// One streamed track playing offline through the game's stream player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace testing_support {

// One row of the streamed track table from the game's data, playing through the stream player
// on an offline device, repeated when its row says so.
class OfflineStreamedTrack {
public:
    explicit OfflineStreamedTrack(int row);
    ~OfflineStreamedTrack();
    OfflineStreamedTrack(const OfflineStreamedTrack&) = delete;
    OfflineStreamedTrack& operator=(const OfflineStreamedTrack&) = delete;

    bool Playing() const { return playing_; }
    // The next frames of the mix, interleaved stereo.
    void Render(int16_t* out, size_t frames);

private:
    struct Devices;
    std::unique_ptr<Devices> devices_;
    bool playing_ = false;
};

}  // namespace testing_support

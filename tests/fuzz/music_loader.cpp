// A player's background-music file of any shape: loaded, and if it loads, played for a moment.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/music/music_engine.h"
#include "support/sound/offline_music.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::SoundDevice* device = SharedOfflineMusic().device;
    platform::MusicPerformance* performance = SharedOfflineMusic().performance;
    platform::MusicLoader loader;
    platform::MusicSegment* segment = nullptr;
    if (loader.GetSegmentFromMemory(data, size, &segment) < 0) return 0;
    // MIDI files are parsed by the synthesiser's own player, not by our code.
    if (segment->GetKind() != platform::MusicSegment::Kind::kMidi) {
        segment->SetRepeats(1);
        performance->PlaySegmentEx(segment, 0, 0, nullptr);
        std::vector<int16_t> out(2 * 2048);
        device->RenderOffline(out.data(), 2048);
        performance->StopEx(nullptr, 0, 0);
    }
    segment->Release();
    return 0;
}

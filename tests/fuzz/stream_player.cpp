// A streamed track's file of any content (scrambled here as the game's are): loaded by the
// stream player, its stream read with sizes and seeks drawn from the input, then played and
// stopped offline. Refused or silent, never a crash or an over-read.
#include "sound/stream_player.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "packs/archive_scramble.h"
#include "support/sound/offline_music.h"
#include "support/working_folder.h"

namespace {

constexpr uint32_t kKey = 0x5EC0FFEEu;
constexpr char kFile[] = "track.dat";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file is written in a folder of its own, removed at exit.
    static WorkingFolder folder;
    platform::SoundDevice* device = SharedOfflineMusic().device;
    platform::MusicPerformance* performance = SharedOfflineMusic().performance;
    static platform::MusicLoader* loader = [] {
        platform::MusicLoader* l = nullptr;
        platform::CreateMusicLoader(&l);
        return l;
    }();
    std::string file(reinterpret_cast<const char*>(data), size);
    XorStreamBytes(kKey, 0, reinterpret_cast<uint8_t*>(file.data()), file.size());
    WorkingFolder::Write(kFile, file);

    CStreamPlayer player;
    player.SetDevices(performance, loader);
    if (!player.Load(kFile, kKey)) return 0;
    const CStreamEntry* entry = player.Find(kFile);
    // MIDI files are parsed by the synthesiser's own player, not by our code.
    if (entry->type == kStreamMidi) return 0;
    if (entry->streamed) {
        // Read sizes and seeks come from the input's own bytes.
        auto* stream = new CLoaderStream(&player, kFile, kKey);
        if (stream->Open(kFile, loader) >= 0) {
            std::vector<uint8_t> buffer(70000);
            uint32_t state = uint32_t(size) * 2654435761u + 1;
            for (int i = 0; i < 24; ++i) {
                state = state * 1664525u + 1013904223u;
                const uint32_t count = (state >> 8) % uint32_t(buffer.size());
                uint32_t read = 0;
                stream->Read(buffer.data(), count, &read);
                if (read > count) __builtin_trap();
                if (state & 3) continue;
                stream->Seek(int64_t(state >> 12) % (int64_t(size) + 64) - 8,
                             platform::kStreamSeekSet, nullptr);
            }
        }
        stream->Release();
    }
    player.SetRepeats(kFile, 1);
    player.Play(kFile, true);
    std::vector<int16_t> out(2 * 4096);
    device->RenderOffline(out.data(), 4096);
    player.Stop(kFile);
    player.Play(kFile, true);
    device->RenderOffline(out.data(), 1024);
    player.UnloadAll();
    return 0;
}

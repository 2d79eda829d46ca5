// A sound-bank member of any shape made into a sample, as the game makes its effects: two
// buffers filled from the WAVE reader, played, changed and mixed for a moment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sound/sound_device.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Never random noise through a real output.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CSoundDevice* device = [] {
        auto* d = new CSoundDevice;
        d->Initialize(nullptr, platform::kDsSclPriority, 2, 44100, 16);
        return d;
    }();
    CSoundSample* sample = nullptr;
    const uint32_t caps = platform::kDsbCapsCtrlVolume | platform::kDsbCapsCtrlPan |
                          platform::kDsbCapsCtrlFrequency;
    if (device->CreateSample(&sample, data, size, caps, 2) < 0) return 0;
    sample->Play(0, 0);
    platform::SoundBuffer* second = sample->GetBuffer(1);
    second->SetFrequency(size % 2 ? 8000 : 96000);
    second->SetPan(-5000);
    second->SetVolume(-300);
    second->Play(0, platform::kDsbPlayLooping);
    std::vector<int16_t> out(2 * 1024);
    device->Device()->RenderOffline(out.data(), 1024);
    sample->StopAll();
    sample->RewindAll();
    delete sample;
    return 0;
}

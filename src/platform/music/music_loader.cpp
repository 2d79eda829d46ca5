#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/memory_file.h"
#include "platform/music/music_engine.h"
#include "platform/music/ogg_source.h"

namespace platform {
namespace {

constexpr uint32_t kWave = MakeFourCc('W', 'A', 'V', 'E');
constexpr uint32_t kFmt = MakeFourCc('f', 'm', 't', ' ');
constexpr uint32_t kData = MakeFourCc('d', 'a', 't', 'a');
constexpr size_t kMidiHeaderBytes = 14;

// The PCM samples of a RIFF WAVE image, or null.
std::shared_ptr<audio_detail::PcmData> ParseWave(const uint8_t* image, size_t size) {
    MemoryFile* file = MmioOpenMemory(image, size);
    if (!file) return nullptr;
    std::shared_ptr<audio_detail::PcmData> pcm;
    MmioChunk riff, fmt, data;
    riff.formType = kWave;
    fmt.id = kFmt;
    data.id = kData;
    uint8_t raw[16];
    if (MmioDescend(file, &riff, nullptr, kMmioFindRiff) == kMmioOk &&
        MmioDescend(file, &fmt, &riff, kMmioFindChunk) == kMmioOk && fmt.size >= sizeof raw &&
        MmioRead(file, raw, sizeof raw) == sizeof raw && MmioAscend(file, &fmt) == kMmioOk &&
        MmioDescend(file, &data, &riff, kMmioFindChunk) == kMmioOk) {
        const WaveFormat format = ReadWaveFormat(raw);
        if (IsPlayablePcm(format) && data.size >= format.blockAlign) {
            pcm = std::make_shared<audio_detail::PcmData>();
            pcm->format = format;
            const uint8_t* samples = image + data.dataOffset;
            pcm->bytes.assign(samples, samples + (data.size - data.size % format.blockAlign));
        }
    }
    MmioClose(file);
    return pcm;
}

}  // namespace

int32_t MusicSegment::SetRepeats(int32_t repeats) {
    if (repeats < -1) return kEInvalidArg;
    repeats_ = repeats;
    return kSOk;
}

void MusicSegment::Release() {
    if (--references_ == 0) delete this;
}

int32_t MusicLoader::GetSegmentFromMemory(const void* image, size_t size, MusicSegment** out) {
    if (!out) return kEInvalidArg;
    *out = nullptr;
    if (!image || size < 4) return kEFail;
    const auto* bytes = static_cast<const uint8_t*>(image);
    auto* segment = new MusicSegment;
    if (std::memcmp(bytes, "RIFF", 4) == 0) {
        segment->kind_ = MusicSegment::Kind::kWave;
        segment->pcm_ = ParseWave(bytes, size);
        if (!segment->pcm_) {
            segment->Release();
            return kEFail;
        }
        *out = segment;
        return kSOk;
    }
    auto file = std::make_shared<const std::vector<uint8_t>>(bytes, bytes + size);
    segment->bytes_ = file;
    if (std::memcmp(bytes, "MThd", 4) == 0 && size >= kMidiHeaderBytes) {
        segment->kind_ = MusicSegment::Kind::kMidi;
    } else if (std::memcmp(bytes, "OggS", 4) == 0 && music_detail::OggSource::IsPlayable(file)) {
        segment->kind_ = MusicSegment::Kind::kOgg;
    } else {
        segment->Release();
        return kEFail;
    }
    *out = segment;
    return kSOk;
}

int32_t MusicLoader::LoadSegmentFromFile(const std::string& path, MusicSegment** out) {
    if (!out) return kEInvalidArg;
    *out = nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in) return kEFail;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) return kEFail;
    return GetSegmentFromMemory(bytes.data(), bytes.size(), out);
}

int32_t CreateMusicLoader(MusicLoader** out) {
    if (!out) return kEInvalidArg;
    *out = new MusicLoader;
    return kSOk;
}

}  // namespace platform

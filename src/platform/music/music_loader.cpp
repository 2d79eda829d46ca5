/*
 * Turns music data into segments. An image in memory is told apart by its first four bytes: a RIFF
 * file is unpacked to PCM at once, while a MIDI or Ogg Vorbis file is kept as a byte copy to be
 * decoded during play. A stream is walked only as far as its data chunk, and the segment remembers
 * where the samples lie. Segments and loaders start with one reference, which belongs to the
 * caller, and delete themselves when the last one is released.
 */
#include <cstring>
#include <string>

#include "platform/audio/memory_file.h"
#include "platform/file/file_read.h"
#include "platform/music/music_engine.h"
#include "platform/music/ogg_source.h"

namespace platform {
namespace {

constexpr uint32_t kWave = MakeFourCc('W', 'A', 'V', 'E');
constexpr uint32_t kFmt = MakeFourCc('f', 'm', 't', ' ');
constexpr uint32_t kData = MakeFourCc('d', 'a', 't', 'a');
constexpr size_t kMidiHeaderBytes = 14;
constexpr uint32_t kRiff = MakeFourCc('R', 'I', 'F', 'F');
constexpr uint32_t kLargestFormat = 1024;  // a "fmt " body past this is no PCM format
// A player's music file is read whole; one past this is refused like a damaged one.
constexpr size_t kLargestMusicFile = size_t(64) << 20;

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A short read counts as a failure, so the caller never interprets a partly filled buffer.
bool ReadExactly(MusicStream* stream, void* destination, uint32_t count) {
    uint32_t read = 0;
    return stream->Read(destination, count, &read) >= 0 && read == count;
}

// The format and data chunk of a streamed WAVE, read as a RIFF walk reads it: the form's
// three words, back to the start, then the RIFF header, the form, and each chunk header in
// turn up to "data". The extra-size field of PCM is not looked at.
bool WalkStreamedWave(MusicStream* stream, MusicSegment::Streamed& out) {
    uint8_t word[8];
    uint8_t form[12];
    for (int i = 0; i < 3; ++i)
        if (!ReadExactly(stream, form + 4 * i, 4)) return false;
    // The middle word, the RIFF size, is read but not compared with anything.
    if (Le32(form) != kRiff || Le32(form + 8) != kWave) return false;
    if (stream->Seek(0, kStreamSeekSet, nullptr) < 0) return false;
    // These reads only move the position to byte 12, where the first chunk header starts.
    if (!ReadExactly(stream, word, 8) || !ReadExactly(stream, word, 4)) return false;
    bool haveFormat = false;
    std::vector<uint8_t> body;
    for (;;) {
        if (!ReadExactly(stream, word, 8)) return false;
        const uint32_t id = Le32(word), size = Le32(word + 4);
        if (id == kData) {
            if (!haveFormat) return false;
            uint64_t position = 0;
            if (stream->Seek(0, kStreamSeekCur, &position) < 0) return false;
            out.dataStart = position;
            // Cut to whole frames: with 4-byte frames, 1003 bytes become 1000. The haveFormat test
            // above ensures that blockAlign has been filled in.
            out.dataSize = size - size % out.format.blockAlign;
            return out.dataSize > 0;
        }
        if (id == kFmt && !haveFormat) {
            // The fixed part of a PCM format takes 16 bytes; the upper limit keeps a damaged size
            // from asking for a huge buffer.
            if (size < 16 || size > kLargestFormat) return false;
            body.resize(size);
            if (!ReadExactly(stream, body.data(), size)) return false;
            out.format = ReadWaveFormat(body.data());
            if (!IsPlayablePcm(out.format)) return false;
            haveFormat = true;
            // RIFF pads chunks of odd length with one byte that the size does not count.
            if (size % 2 && stream->Seek(1, kStreamSeekCur, nullptr) < 0) return false;
            continue;
        }
        // Other chunks, and any further "fmt ", are skipped with their pad byte: size 5 moves 6.
        // Widening to 64 bits first keeps the largest size from wrapping to 0.
        if (stream->Seek(int64_t(size) + size % 2, kStreamSeekCur, nullptr) < 0) return false;
    }
}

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
    // The chain stops at the first step that fails and leaves pcm null. Only the first 16 bytes of
    // "fmt " are read, however long it is.
    if (MmioDescend(file, &riff, nullptr, kMmioFindRiff) == kMmioOk &&
        MmioDescend(file, &fmt, &riff, kMmioFindChunk) == kMmioOk && fmt.size >= sizeof raw &&
        MmioRead(file, raw, sizeof raw) == sizeof raw && MmioAscend(file, &fmt) == kMmioOk &&
        MmioDescend(file, &data, &riff, kMmioFindChunk) == kMmioOk) {
        const WaveFormat format = ReadWaveFormat(raw);
        if (IsPlayablePcm(format) && data.size >= format.blockAlign) {
            pcm = std::make_shared<audio_detail::PcmData>();
            pcm->format = format;
            const uint8_t* samples = image + data.dataOffset;
            // The samples are copied, so the segment does not depend on the caller's image
            // afterwards.
            pcm->bytes.assign(samples, samples + (data.size - data.size % format.blockAlign));
        }
    }
    MmioClose(file);
    return pcm;
}

}  // namespace

// A play takes its count when it starts, so a change here affects only later plays.
int32_t MusicSegment::SetRepeats(int32_t repeats) {
    if (repeats < -1) return kEInvalidArg;
    repeats_ = repeats;
    return kSOk;
}

void MusicSegment::Release() {
    if (--references_ == 0) delete this;
}

// Gives back the reference taken in GetSegmentFromStream; the other kinds have no stream.
MusicSegment::~MusicSegment() {
    if (streamed_.stream) streamed_.stream->Release();
}

uint32_t MusicLoader::Release() {
    // Kept in a local because the object may be gone by the time the count is returned.
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
}

int32_t MusicLoader::GetSegmentFromStream(MusicStream* stream, MusicSegment** out) {
    if (!out) return kEInvalidArg;
    *out = nullptr;
    if (!stream) return kEInvalidArg;
    MusicSegment::Streamed streamed;
    if (!WalkStreamedWave(stream, streamed)) return kEFail;
    // The empty read that ends the header: a made-up header serves its last piece here.
    uint8_t none = 0;
    if (stream->Read(&none, 0, nullptr) < 0) return kEFail;
    auto* segment = new MusicSegment;
    segment->kind_ = MusicSegment::Kind::kStream;
    // Taken after the last check that can fail, so no error path has a reference to give back.
    stream->AddRef();
    streamed.stream = stream;
    segment->streamed_ = streamed;
    *out = segment;
    return kSOk;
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
            // Drops the only reference and so deletes the segment, whose destructor is private.
            segment->Release();
            return kEFail;
        }
        *out = segment;
        return kSOk;
    }
    auto file = std::make_shared<const std::vector<uint8_t>>(bytes, bytes + size);
    segment->bytes_ = file;
    // Only the signature and the smallest size are tested for MIDI, whereas an Ogg file must
    // really open.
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
    std::string bytes;
    if (!ReadWholeFile(path.c_str(), kLargestMusicFile, bytes)) return kEFail;
    return GetSegmentFromMemory(bytes.data(), bytes.size(), out);
}

int32_t CreateMusicLoader(MusicLoader** out) {
    if (!out) return kEInvalidArg;
    *out = new MusicLoader;
    return kSOk;
}

}  // namespace platform

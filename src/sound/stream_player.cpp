/*
 * Plays scrambled music files through the loader and performance, decoding Ogg as it goes and
 * presenting it as a WAVE file. Load opens a file, finds its type and hands the loader a
 * CLoaderStream, whose reads look the entry up by name and take bytes from the file or its
 * decoder. mutex_ guards the entries, their decoders and the remembered repeat counts; it is not
 * recursive, so it is released before calls into the loader or performance that may come back to
 * the stream. SetDevices must come before Load.
 */
#include "sound/stream_player.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "packs/archive_scramble.h"
#include "platform/window/window.h"

using namespace platform;

namespace {

constexpr char kOpenErrorCaption[] = "TRVX Sound Ctrl";
// Once headerStep_ reaches this, reads return PCM.
constexpr int kPcmStep = 9;

// The made-up header's pieces, one a read: {offset, size}.
struct HeaderPiece {
    uint8_t offset;
    uint8_t size;
};
// The first three reads give the 12 bytes of the RIFF opening; the next five begin at offset 0
// again and give the whole 46-byte header (8 + 4 + 8 + 18 + 8). The last piece is one empty read
// before the PCM.
constexpr HeaderPiece kHeaderPieces[kPcmStep] = {{0, 4},  {4, 4},   {8, 4},  {0, 8}, {8, 4},
                                                 {12, 8}, {20, 18}, {38, 8}, {0, 0}};

// Little-endian, as WAVE requires: 0x1234 in two bytes is written 34 12.
void Put(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

// Describes 16-bit PCM, which is what the decoder delivers. ogg.dataSize must be set first.
void MakeHeader(COggBlock& ogg, uint16_t channels, uint32_t rate) {
    uint8_t* h = ogg.header;
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 46 - 8 = 38, plus the data.
    Put(h + 4, ogg.dataSize + 38, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put(h + 16, 18, 4);
    Put(h + 20, kWaveFormatPcm, 2);
    Put(h + 22, channels, 2);
    Put(h + 24, rate, 4);
    // Bytes a second: 2 channels at 44100 Hz give 176400, with 4 bytes a frame.
    Put(h + 28, uint32_t(channels) * rate * 2, 4);
    Put(h + 32, uint32_t(channels) * 2, 2);
    Put(h + 34, 16, 2);
    Put(h + 36, 18, 2);
    std::memcpy(h + 38, "data", 4);
    Put(h + 42, ogg.dataSize, 4);
}

// Every value but set and current becomes the end, so Seek refuses larger ones beforehand.
SeekOrigin OriginOf(uint32_t origin) {
    return origin == kStreamSeekSet   ? SeekOrigin::kBegin
           : origin == kStreamSeekCur ? SeekOrigin::kCurrent
                                      : SeekOrigin::kEnd;
}

}  // namespace

// The scramble depends on the position in the file, so the offset is taken before the read moves
// it; this is what lets a read start anywhere. An error and the end of the file both give 0.
uint32_t ReadDescrambled(FileHandle file, void* destination, uint32_t count, uint32_t key) {
    const int64_t offset = SeekFile(file, 0, SeekOrigin::kCurrent);
    if (offset < 0) return 0;
    const int64_t read = ReadFile(file, destination, count);
    if (read <= 0) return 0;
    XorStreamBytes(key, uint64_t(offset), static_cast<uint8_t*>(destination), size_t(read));
    return uint32_t(read);
}

// The decoder passes only the file handle, so the key comes from g_fileKeyMap; a handle without
// one reads nothing.
size_t OggReadCallback(void* destination, size_t size, size_t count, void* source) {
    if (size == 0) return 0;
    const FileHandle file = *static_cast<FileHandle*>(source);
    const auto key = g_fileKeyMap.find(file);
    if (key == g_fileKeyMap.end()) return 0;
    // Cuts the request to whole items that fit in 32 bits. The return value also counts whole
    // items: 10 bytes read with a size of 4 is 2.
    const size_t bytes = std::min<size_t>(count, UINT32_MAX / size) * size;
    return ReadDescrambled(file, destination, uint32_t(bytes), key->second) / size;
}

int OggSeekCallback(void* source, int64_t offset, int whence) {
    const SeekOrigin origin = whence == SEEK_SET   ? SeekOrigin::kBegin
                              : whence == SEEK_CUR ? SeekOrigin::kCurrent
                                                   : SeekOrigin::kEnd;
    return SeekFile(*static_cast<FileHandle*>(source), offset, origin) < 0 ? -1 : 0;
}

// The handle stays open: Unload closes it.
int OggCloseCallback(void*) {
    return 0;
}

long OggTellCallback(void* source) {
    return long(SeekFile(*static_cast<FileHandle*>(source), 0, SeekOrigin::kCurrent));
}

// The stream uses the player's mutex and entries through this pointer, so the player must outlive
// it.
CLoaderStream::CLoaderStream(CStreamPlayer* player, std::string fileName, uint32_t key)
    : player_(player), fileName_(std::move(fileName)), key_(key) {}

CLoaderStream::~CLoaderStream() {
    if (loader_) loader_->Release();
    CloseFile(file_);
}

// Can be called again: the old loader and file are let go first. The handle is the stream's own,
// apart from the one the entry's decoder reads.
int32_t CLoaderStream::Open(const char* fileName, MusicLoader* loader) {
    if (loader_) loader_->Release();
    loader_ = nullptr;
    CloseFile(file_);
    openedName_.clear();
    file_ = OpenSharedRead(fileName);
    if (file_ == kInvalidFile) return kEFail;
    loader_ = loader;
    if (loader_) loader_->AddRef();
    openedName_ = fileName;
    return kSOk;
}

uint32_t CLoaderStream::AddRef() {
    return ++references_;
}

// The count is kept in a local because the object may be gone by the return.
uint32_t CLoaderStream::Release() {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
}

// The caller gets a reference of its own and must release it.
int32_t CLoaderStream::GetLoader(MusicLoader** out) {
    if (!out) return kEInvalidArg;
    *out = loader_;
    if (!loader_) return kEFail;
    loader_->AddRef();
    return kSOk;
}

// The lock is held through the decoding, so the caller must not hold it. Once the entry has been
// removed, reads fail. The end of the data shows only as a short count, not as an error.
int32_t CLoaderStream::Read(void* destination, uint32_t count, uint32_t* read) {
    uint32_t local = 0;
    if (!read) read = &local;
    *read = 0;
    if (file_ == kInvalidFile) return kEFail;
    std::lock_guard<std::mutex> lock(player_->mutex_);
    const auto found = player_->entries_.find(fileName_);
    if (found == player_->entries_.end()) return kEFail;
    CStreamEntry& entry = *found->second;
    if (entry.type == kStreamWave) {
        *read = ReadDescrambled(file_, destination, count, key_);
        return kSOk;
    }
    if (entry.type != kStreamOgg || !entry.ogg) return kEFail;
    return ReadOgg(*entry.ogg, static_cast<uint8_t*>(destination), count, read);
}

// The header a piece a read whatever is asked, then PCM, looping to the start at the end.
int32_t CLoaderStream::ReadOgg(COggBlock& ogg, uint8_t* destination, uint32_t count,
                               uint32_t* read) {
    if (headerStep_ < kPcmStep) {
        const HeaderPiece piece = kHeaderPieces[headerStep_++];
        const uint32_t n = std::min<uint32_t>(piece.size, count);
        std::memcpy(destination, ogg.header + piece.offset, n);
        *read = n;
        // For Ogg this file is never read here: its position only stands for the place in the
        // made-up WAVE, so that Seek can report it.
        SeekFile(file_, n, SeekOrigin::kCurrent);
        return kSOk;
    }
    uint32_t filled = 0;
    // Whole frames only: the decoder cannot write part of one.
    while (ogg.decoder.IsOpen() && count - filled >= ogg.blockAlign) {
        // The decoder takes its length as an int, hence the cap.
        const long n = ogg.decoder.Read(destination + filled,
                                        int(std::min<uint32_t>(count - filled, INT_MAX)));
        // With 1000 bytes left and 4096 asked for, this read returns 1000 and the next one begins
        // at the first sample.
        if (n == 0) {
            ogg.decoder.PcmSeek(0);
            break;
        }
        if (n < 0) {
            // The stream ends here for good.
            ogg.decoder.Clear();
            break;
        }
        filled += uint32_t(n);
    }
    SeekFile(file_, filled, SeekOrigin::kCurrent);
    *read = filled;
    return kSOk;
}

// A seek into the PCM also moves the decoder, so a play that starts from the data start
// starts from the first sample.
int32_t CLoaderStream::Seek(int64_t move, uint32_t origin, uint64_t* newPosition) {
    if (file_ == kInvalidFile) return kEFail;
    if (origin > kStreamSeekEnd) return kEInvalidArg;
    std::lock_guard<std::mutex> lock(player_->mutex_);
    const int64_t position = SeekFile(file_, move, OriginOf(origin));
    if (position < 0) return kEFail;
    const auto found = player_->entries_.find(fileName_);
    // Moving by 0 from the current place only asks for the position and must not disturb the
    // decoder.
    const bool moved = !(origin == kStreamSeekCur && move == 0);
    if (moved && headerStep_ >= kPcmStep && position >= int64_t(kMadeUpHeaderBytes) &&
        found != player_->entries_.end() && found->second->ogg) {
        COggBlock& ogg = *found->second->ogg;
        // Bytes after the header, turned into whole frames: position 446 in a stereo file is (446
        // - 46) / 4 = frame 100.
        const int64_t frame = (position - int64_t(kMadeUpHeaderBytes)) / ogg.blockAlign;
        if (ogg.decoder.IsOpen() && ogg.decoder.PcmSeek(frame) != 0) return kEFail;
    }
    if (newPosition) *newPosition = uint64_t(position);
    return kSOk;
}

// The clone opens the file again by name but shares the entry's one decoder. headerStep_ is copied
// before the seek because Seek tests it to decide whether to move the decoder.
int32_t CLoaderStream::Clone(MusicStream** out) {
    if (!out) return kEInvalidArg;
    *out = nullptr;
    auto* clone = new CLoaderStream(player_, fileName_, key_);
    clone->headerStep_ = headerStep_;
    if (file_ != kInvalidFile) {
        uint64_t position = 0;
        int32_t result = clone->Open(openedName_.c_str(), loader_);
        if (result >= 0) result = Seek(0, kStreamSeekCur, &position);
        if (result >= 0) result = clone->Seek(int64_t(position), kStreamSeekSet, nullptr);
        if (result < 0) {
            clone->Release();
            return result;
        }
    }
    *out = clone;
    return kSOk;
}

CStreamPlayer::~CStreamPlayer() {
    UnloadAll();
}

void CStreamPlayer::SetDevices(MusicPerformance* performance, MusicLoader* loader) {
    performance_ = performance;
    loader_ = loader;
    callbacks_ = {OggReadCallback, OggSeekCallback, OggCloseCallback, OggTellCallback};
    // With a threshold of 0, WAVE and Ogg files are streamed, and MIDI files are read whole.
    threshold_ = 0;
}

// Goes by the first four descrambled bytes, not the file name. For WAVE and MIDI the size is that
// of the file; for Ogg it is that of the WAVE it is presented as. The file is left at its start
// for the next reader.
int32_t CStreamPlayer::DetectFileType(CStreamEntry& entry, int64_t* size) {
    char magic[4];
    if (ReadDescrambled(entry.file, magic, 4, entry.key) != 4) return kEFail;
    if (std::memcmp(magic, "MThd", 4) == 0 || std::memcmp(magic, "RIFF", 4) == 0) {
        entry.type = magic[0] == 'M' ? kStreamMidi : kStreamWave;
        *size = FileSize(entry.file);
        return SeekFile(entry.file, 0, SeekOrigin::kBegin) < 0 ? kEFail : kSOk;
    }
    if (std::memcmp(magic, "OggS", 4) == 0) {
        entry.type = kStreamOgg;
        entry.ogg = std::make_unique<COggBlock>();
        if (SeekFile(entry.file, 0, SeekOrigin::kBegin) < 0) return kEFail;
        return OpenOgg(entry, size);
    }
    return kEFail;
}

// Needs the lock. D comes from the PCM length in whole frames, so the loop seam is exact.
int32_t CStreamPlayer::OpenOgg(CStreamEntry& entry, int64_t* size) {
    // Opening the decoder already reads through the callback, so the key must be in the map by
    // then.
    g_fileKeyMap[entry.file] = entry.key;
    COggBlock& ogg = *entry.ogg;
    // The decoder keeps this pointer to the handle, so the entry must not move while it is open;
    // the map holds entries by unique_ptr, which keeps their address.
    if (ogg.decoder.Open(&entry.file, callbacks_) != 0) return kEFail;
    int channels = 0;
    long rate = 0;
    const int64_t frames = ogg.decoder.PcmTotal();
    const bool usable = ogg.decoder.Info(&channels, &rate) && channels >= 1 && channels <= 2 &&
                        rate > 0 && rate <= 200000;
    // Two bytes a sample: 10 seconds of stereo at 44100 Hz are 441000 frames, or 1764000 bytes.
    // The limit below leaves room for the header within 32 bits.
    const int64_t dataSize = frames * channels * 2;
    if (!usable || frames <= 0 || dataSize > int64_t(UINT32_MAX) - 46) {
        ogg.decoder.Clear();
        return kEFail;
    }
    ogg.blockAlign = uint16_t(channels * 2);
    ogg.dataSize = uint32_t(dataSize);
    MakeHeader(ogg, uint16_t(channels), uint32_t(rate));
    *size = dataSize + int64_t(kMadeUpHeaderBytes);
    return kSOk;
}

// A name already loaded is refused, so it must be unloaded first. The work is split in three: the
// entry is made under the lock, the segment is made without it, and the result is stored under it
// again.
bool CStreamPlayer::Load(const std::string& fileName, uint32_t key) {
    if (!performance_ || !loader_) return false;
    CLoaderStream* stream = nullptr;
    CStreamEntry* entry = nullptr;
    bool streamOpened = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (entries_.count(fileName)) return false;
        entry = (entries_[fileName] = std::make_unique<CStreamEntry>()).get();
        entry->file = OpenSharedRead(fileName.c_str());
        if (entry->file == kInvalidFile) {
            entries_.erase(fileName);
            return false;
        }
        entry->key = key;
        int64_t size = 0;
        if (DetectFileType(*entry, &size) < 0 || size > int64_t(UINT32_MAX)) {
            Remove(fileName);
            return false;
        }
        entry->streamed = size > threshold_ && entry->type != kStreamMidi;
        if (entry->streamed) {
            stream = new CLoaderStream(this, fileName, key);
            streamOpened = stream->Open(fileName.c_str(), loader_) >= 0;
            if (streamOpened) entry->stream = stream;
        } else {
            entry->image.resize(size_t(size));
            // The second resize drops the tail if fewer bytes were read than the file size
            // promised.
            entry->image.resize(
                ReadDescrambled(entry->file, entry->image.data(), uint32_t(size), key));
            CloseFile(entry->file);
            entry->file = kInvalidFile;
        }
    }
    if (!streamOpened) {
        char text[300];
        std::snprintf(text, sizeof text, "Open File Error : %s\n", fileName.c_str());
        // Shown after the lock is released, so a waiting message box does not hold up other
        // threads' reads.
        ShowMessageBox(nullptr, text, kOpenErrorCaption, kMbOk);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            Remove(fileName);
        }
        // The entry never received this stream, so Remove does not release it.
        stream->Release();
        return false;
    }
    // The loader reads the stream, which takes the lock itself.
    MusicSegment* segment = nullptr;
    const int32_t result =
        stream ? loader_->GetSegmentFromStream(stream, &segment)
               : loader_->GetSegmentFromMemory(entry->image.data(), entry->image.size(), &segment);
    if (result < 0) return false;
    int32_t repeats = 0;
    bool haveRepeats = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        entry->segment = segment;
        // Counts outlive their entries, so a track that Stop reloads keeps its looping.
        const auto known = repeats_.find(fileName);
        haveRepeats = known != repeats_.end();
        if (haveRepeats) repeats = known->second;
    }
    if (segment->Download(performance_) < 0) return false;
    if (haveRepeats) segment->SetRepeats(repeats);
    return true;
}

// Needs the lock: the entry leaves the map with its file, decoder and key.
void CStreamPlayer::Remove(const std::string& fileName) {
    const auto found = entries_.find(fileName);
    if (found == entries_.end()) return;
    CStreamEntry& entry = *found->second;
    if (entry.ogg) {
        // The decoder goes before the file it reads, and the key before the handle is closed,
        // since the system may give the same handle value to another file.
        entry.ogg->decoder.Clear();
        g_fileKeyMap.erase(entry.file);
    }
    CloseFile(entry.file);
    // This drops only the player's reference. A stream still held elsewhere finds no entry and its
    // reads fail.
    if (entry.stream) entry.stream->Release();
    if (entry.segment) entry.segment->Release();
    entries_.erase(found);
}

// Works only for a loaded file. The count is applied now and remembered for later loads.
bool CStreamPlayer::SetRepeats(const std::string& fileName, int32_t repeats) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(fileName);
    if (found == entries_.end()) return false;
    repeats_[fileName] = repeats;
    if (found->second->segment) found->second->segment->SetRepeats(repeats);
    return true;
}

// The reference is taken under the lock, so the segment survives an unload on another thread; the
// caller must release it.
MusicSegment* CStreamPlayer::TakeSegment(const std::string& fileName) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(fileName);
    if (found == entries_.end() || !found->second->segment) return nullptr;
    found->second->segment->AddRef();
    return found->second->segment;
}

bool CStreamPlayer::Play(const std::string& fileName, bool primary) {
    MusicSegment* segment = TakeSegment(fileName);
    if (!segment) return false;
    // The null path plays it on the performance's default path.
    const int32_t result =
        performance_->PlaySegmentEx(segment, primary ? 0 : kMusicSegmentSecondary, 0, nullptr);
    segment->Release();
    return result >= 0;
}

// Stops the track and loads it afresh, so the next play starts with a new stream at its header and
// a decoder at the first sample. False can also mean that the reload failed after the track had
// stopped.
bool CStreamPlayer::Stop(const std::string& fileName) {
    uint32_t key = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = entries_.find(fileName);
        if (found == entries_.end()) return false;
        // Copied because Unload destroys the entry that holds it.
        key = found->second->key;
    }
    if (MusicSegment* segment = TakeSegment(fileName)) {
        performance_->StopEx(segment, 100, 0);
        segment->Release();
    }
    Unload(fileName);
    return Load(fileName, key);
}

void CStreamPlayer::Unload(const std::string& fileName) {
    MusicSegment* segment = TakeSegment(fileName);
    // Unloaded from the performance before its decoder and stream go.
    if (segment) {
        segment->Unload(performance_);
        segment->Release();
    }
    // Taken only now, since TakeSegment locks the same mutex itself.
    std::lock_guard<std::mutex> lock(mutex_);
    Remove(fileName);
}

void CStreamPlayer::UnloadAll() {
    // The names are copied first because Unload erases from the map and takes the lock for itself.
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& entry : entries_) names.push_back(entry.first);
    }
    for (const std::string& name : names) {
        if (MusicSegment* segment = TakeSegment(name)) {
            performance_->StopEx(segment, 100, 0);
            segment->Release();
        }
        Unload(name);
    }
}

// The lock is gone on return, so the pointer holds only until the file is unloaded, which Stop
// also does.
CStreamEntry* CStreamPlayer::Find(const std::string& fileName) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(fileName);
    return found == entries_.end() ? nullptr : found->second.get();
}

// The stream player: named, byte-scrambled data files made into music-engine segments and
// played, stopped and unloaded by name. A file's type comes from its first four bytes: a MIDI
// file is read whole; a WAVE file is streamed byte for byte; an Ogg Vorbis file is streamed as
// a made-up 46-byte WAVE header followed by the PCM its decoder makes as it is read. The music
// engine's streaming thread reads through CLoaderStream while the main thread loads, stops and
// unloads: one lock guards the entries, g_fileKeyMap and every decoder.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file/file_handle.h"
#include "platform/music/music_engine.h"
#include "platform/music/ogg_decoder.h"

class CStreamPlayer;

enum StreamFileType : int { kStreamMidi = 0, kStreamWave = 1, kStreamOgg = 2 };

constexpr size_t kMadeUpHeaderBytes = 46;

// An Ogg file's decoder and the made-up WAVE header that stands before its PCM.
struct COggBlock {
    platform::OggDecoder decoder;
    uint8_t header[kMadeUpHeaderBytes] = {};
    uint32_t dataSize = 0;  // D: whole frames of 16-bit PCM
    uint16_t blockAlign = 0;
};

class CLoaderStream;

struct CStreamEntry {
    platform::MusicSegment* segment = nullptr;
    bool streamed = false;
    int type = kStreamMidi;
    platform::FileHandle file = platform::kInvalidFile;
    uint32_t key = 0;
    CLoaderStream* stream = nullptr;  // one reference
    std::unique_ptr<COggBlock> ogg;
    std::vector<uint8_t> image;  // a file read whole; lives as long as the entry
};

class CLoaderStream : public platform::MusicStream {
public:
    CLoaderStream(CStreamPlayer* player, std::string fileName, uint32_t key);
    int32_t Open(const char* fileName, platform::MusicLoader* loader);

    int32_t Read(void* destination, uint32_t count, uint32_t* read) override;
    int32_t Seek(int64_t move, uint32_t origin, uint64_t* newPosition) override;
    int32_t Clone(platform::MusicStream** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    int32_t GetLoader(platform::MusicLoader** out) override;

    int HeaderStep() const { return headerStep_; }

private:
    ~CLoaderStream() override;
    int32_t ReadOgg(COggBlock& ogg, uint8_t* destination, uint32_t count, uint32_t* read);

    CStreamPlayer* player_;
    std::string fileName_;
    int headerStep_ = 0;  // 0..8 the made-up header's pieces, 9 PCM
    std::atomic<uint32_t> references_{1};
    platform::MusicLoader* loader_ = nullptr;
    platform::FileHandle file_ = platform::kInvalidFile;
    std::string openedName_;  // whole, however long: a clone reopens the same file
    uint32_t key_;
};

class CStreamPlayer {
public:
    CStreamPlayer() = default;
    ~CStreamPlayer();
    CStreamPlayer(const CStreamPlayer&) = delete;
    CStreamPlayer& operator=(const CStreamPlayer&) = delete;

    void SetDevices(platform::MusicPerformance* performance, platform::MusicLoader* loader);
    bool Load(const std::string& fileName, uint32_t key);
    bool SetRepeats(const std::string& fileName, int32_t repeats);
    bool Play(const std::string& fileName, bool primary);
    // Stops the file and loads it afresh, with the repeats last set for it.
    bool Stop(const std::string& fileName);
    void Unload(const std::string& fileName);
    void UnloadAll();
    CStreamEntry* Find(const std::string& fileName);

private:
    friend class CLoaderStream;
    using Entries = std::map<std::string, std::unique_ptr<CStreamEntry>>;
    int32_t DetectFileType(CStreamEntry& entry, int64_t* size);
    int32_t OpenOgg(CStreamEntry& entry, int64_t* size);
    void Remove(const std::string& fileName);
    // The entry's segment with a reference of the caller's, or null.
    platform::MusicSegment* TakeSegment(const std::string& fileName);

    platform::MusicPerformance* performance_ = nullptr;
    platform::MusicLoader* loader_ = nullptr;
    int32_t threshold_ = 0;  // a WAVE or Ogg file larger than this is streamed
    platform::OggCallbacks callbacks_{};
    std::mutex mutex_;
    Entries entries_;
    std::map<std::string, int32_t> repeats_;  // the repeats last set for each file
};

// Bytes read from the file's position, each descrambled by its own offset; 0 when the read
// fails.
uint32_t ReadDescrambled(platform::FileHandle file, void* destination, uint32_t count,
                         uint32_t key);

// The vorbisfile callbacks: the source is a pointer to the entry's file handle.
size_t OggReadCallback(void* destination, size_t size, size_t count, void* source);
int OggSeekCallback(void* source, int64_t offset, int whence);
int OggCloseCallback(void* source);
long OggTellCallback(void* source);

// Each Ogg file's handle to its key: the read callback only gets the handle.
extern std::map<platform::FileHandle, uint32_t> g_fileKeyMap;

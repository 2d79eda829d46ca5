// The fuzz targets' seed corpora, made at build time from what the content builder wrote and
// from the game's own writers: one folder per target, each with a few real inputs of its
// reader, and a list of them. Never kept in the repository.
//   vlmr_fuzz_corpus GAME_DIR GENERATED_DIR OUT_DIR
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "net/lobby/lobby_keys.h"
#include "net/network_conf.h"
#include "net/race/race_session.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "packs/archive_scramble.h"
#include "packs/data_archive.h"
#include "packs/pack_directory.h"
#include "race/car/car_state.h"
#include "race/records/replay_store.h"
#include "platform/file/file_read.h"
#include "platform/peer/peer_control.h"
#include "save/save_file.h"
#include "save/save_record.h"
#include "sound/sound_directory.h"
#include "sound/sound_tables.h"
#include "support/net/lobby_server.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Small seeds keep each run quick; libFuzzer grows its inputs up to the largest seed.
constexpr size_t kMaxSeedBytes = 16384;
constexpr size_t kMaxArchiveSeedBytes = 65536;
constexpr char kEffectBankFile[] = "data\\data820.dat";

fs::path g_out;
bool g_failed = false;

void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(g_out / target);
    std::ofstream file(g_out / target / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) {
        std::fprintf(stderr, "fuzz corpus: cannot write %s/%s\n", target.c_str(), name.c_str());
        g_failed = true;
    }
}

void Write(const std::string& target, const std::string& name, const std::string& text) {
    Write(target, name, Bytes(text.begin(), text.end()));
}

Bytes ReadWhole(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(file)), {});
    if (bytes.empty()) {
        std::fprintf(stderr, "fuzz corpus: cannot read %s\n", path.string().c_str());
        g_failed = true;
    }
    return bytes;
}

// Up to count of the distinct items no larger than maxBytes, spread from the smallest to the
// largest, so the seeds differ in shape and not only in size.
std::vector<Bytes> Spread(std::vector<Bytes> items, size_t count, size_t maxBytes) {
    std::erase_if(items, [&](const Bytes& b) { return b.empty() || b.size() > maxBytes; });
    std::sort(items.begin(), items.end(), [](const Bytes& a, const Bytes& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    items.erase(std::unique(items.begin(), items.end()), items.end());
    if (items.size() <= count) return items;
    std::vector<Bytes> picked;
    for (size_t i = 0; i < count; ++i)
        picked.push_back(items[i * (items.size() - 1) / (count - 1)]);
    return picked;
}

void WriteAll(const std::string& target, const char* stem, const std::vector<Bytes>& seeds) {
    for (size_t i = 0; i < seeds.size(); ++i) Write(target, stem + std::to_string(i), seeds[i]);
    if (seeds.empty()) {
        std::fprintf(stderr, "fuzz corpus: no seeds for %s\n", target.c_str());
        g_failed = true;
    }
}

// Every member of a pack, descrambled by the game's own archive reader.
std::vector<Bytes> PackMembers(const char* file, uint32_t key, const PackMember* members) {
    std::vector<Bytes> out;
    std::string archive;
    if (!members || !ReadArchive(file, key, archive)) return out;
    for (int n = 0; !IsMemberListEnd(members[n]); ++n) {
        MemberBytes bytes;
        if (FindMemberBytes(archive, members[n], bytes))
            out.emplace_back(bytes.data, bytes.data + bytes.size);
    }
    return out;
}

// The archive target's input: four member rows (offset, size) and the key, then the archive
// as stored, cut after the fourth member at a whole scrambled word. Fewer members repeat.
Bytes ArchiveSeed(const char* file, uint32_t key, const PackMember* members) {
    std::string stored;
    if (std::FILE* in = platform::OpenSequentialRead(file)) {
        ReadFileToString(stored, in);
        std::fclose(in);
    }
    int count = 0;
    while (members && !IsMemberListEnd(members[count])) ++count;
    if (count == 0 || stored.empty()) return {};
    Bytes seed;
    auto put = [&](uint32_t word) {
        for (int i = 0; i < 4; ++i) seed.push_back(uint8_t(word >> (8 * i)));
    };
    size_t end = 0;
    for (int row = 0; row < 4; ++row) {
        const PackMember& member = members[row % count];
        put(uint32_t(member.offset));
        put(member.size);
        end = std::max(end, size_t(member.offset) + member.size);
    }
    put(key);
    end = std::min(stored.size(), (end + 3) / 4 * 4);
    seed.insert(seed.end(), stored.begin(), stored.begin() + std::ptrdiff_t(end));
    return seed;
}

void PackSeeds() {
    std::vector<Bytes> meshes, pictures, archives;
    for (const ModelPackDesc& pack : g_modelPackDirectory) {
        for (Bytes& member : PackMembers(pack.file, pack.key, pack.members))
            meshes.push_back(std::move(member));
        archives.push_back(ArchiveSeed(pack.file, pack.key, pack.members));
    }
    std::vector<Bytes> textureArchives;
    for (const TexturePackDesc& pack : g_texturePackDirectory) {
        for (Bytes& member : PackMembers(pack.file, pack.key, pack.members))
            pictures.push_back(std::move(member));
        textureArchives.push_back(ArchiveSeed(pack.file, pack.key, pack.members));
    }
    WriteAll("x_file_reader", "mesh", Spread(meshes, 4, kMaxSeedBytes));
    WriteAll("png_texture_reader", "texture", Spread(pictures, 4, kMaxSeedBytes));
    std::vector<Bytes> packs = Spread(archives, 2, kMaxArchiveSeedBytes);
    for (Bytes& seed : Spread(textureArchives, 2, kMaxArchiveSeedBytes))
        packs.push_back(std::move(seed));
    WriteAll("data_archive_loader", "pack", packs);
}

void SoundSeeds() {
    std::vector<Bytes> waves;
    std::string bank;
    if (ReadArchive(kEffectBankFile, kEffectBankKey, bank))
        for (const SoundMember& member : kEffectBankMembers)
            if (size_t(member.offset) + member.size <= bank.size())
                waves.emplace_back(bank.begin() + member.offset,
                                   bank.begin() + member.offset + member.size);
    waves = Spread(waves, 3, kMaxSeedBytes);
    WriteAll("wave_reader", "wave", waves);
    WriteAll("sound_sample", "wave", waves);
    if (waves.empty()) return;
    // The streamed tracks (MIDI, Ogg Vorbis, WAVE) descrambled, cut to their first bytes.
    std::vector<Bytes> tracks;
    for (const StreamedSoundFile& track : g_streamedSoundFiles) {
        Bytes bytes = ReadWhole(platform::NativePath(track.file));
        XorStreamBytes(*track.key, 0, bytes.data(), bytes.size());
        bytes.resize(std::min(bytes.size(), kMaxSeedBytes));
        tracks.push_back(std::move(bytes));
    }
    tracks.push_back(waves.front());
    WriteAll("music_loader", "music", tracks);
    WriteAll("stream_player", "track", tracks);
}

void BitmapSeeds(const fs::path& generated) {
    std::vector<Bytes> bitmaps;
    for (const char* name : {"IDB_LOADING_ON", "IDB_LOADING_OFF", "IDB_NOWLOADING"})
        bitmaps.push_back(ReadWhole(generated / (std::string(name) + ".bmp")));
    WriteAll("bitmap_file_reader", "bitmap", Spread(bitmaps, 3, 2 * kMaxSeedBytes));
}

// The files a first start writes, by the game's own code, in a folder of their own.
void SaveSeeds() {
    const fs::path work = g_out / "first_start";
    fs::create_directories(work);
    fs::current_path(work);
    g_optionData = &g_optionRecord;
    InitGameData();
    if (!SaveGame()) g_failed = true;
    Write("save_file_decoder", "save.dat", ReadWhole(kSaveFileName));
    Write("effect_options_reader", kEffectOptionsFileName, ReadWhole(kEffectOptionsFileName));
    SaveBlock plain;
    BuildSaveRecord(plain);
    Write("save_record_decoder", "record", Bytes(plain.begin(), plain.end()));
    const CNetworkConf& conf = GetNetworkConf();
    Write("network_conf", "network.conf",
          "LobbyHost=" + conf.GetLobbyHost() +
              "\r\nLobbyPort=" + std::to_string(conf.GetLobbyPort()) +
              "\r\nRacePort=" + std::to_string(conf.GetRacePort()) + "\r\n");
    Write("text_fields", "host", std::string(".") + g_optionData->GetRaceHostAddress());
    Write("text_fields", "pack", std::string("\\") + g_texturePackDirectory[0].file);
    fs::current_path(g_out);
    fs::remove_all(work);
}

// A recorded single and series race as the replay loader's compact input: the count of zero
// bytes to append, then the header, the first track's header and its first frames.
void ReplaySeeds() {
    const auto store = std::make_unique<CReplayStore>();
    std::vector<Bytes> seeds;
    for (int32_t raceKind : {1, 0}) {
        CGameState state{};
        state.raceKind = raceKind;
        state.course = 4;
        store->BeginRecording(state, 0);
        CCarState car{};
        car.machineType = 3;
        std::strcpy(car.name, "PILOT");
        for (int track = 0; track < 8; ++track) store->SetTrackInfo(track, car);
        for (int frame = 0; frame < 16; ++frame) {
            car.position = {float(frame), 0, float(-frame)};
            car.throttle = 1;
            store->RecordFrame(frame, 0, car);
        }
        store->SetRaceTotals(3000, 5);
        store->CopyRecordingToPlayback();
        const size_t kept =
            sizeof(ReplayHeader) + offsetof(ReplayTrack, frames) + 16 * sizeof(ReplayFrame);
        const size_t fileBytes =
            sizeof(ReplayHeader) + size_t(raceKind == 0 ? 8 : 1) * sizeof(ReplayTrack);
        const uint32_t padding = uint32_t(fileBytes - kept);
        Bytes seed(4);
        std::memcpy(seed.data(), &padding, 4);
        const auto* block = reinterpret_cast<const uint8_t*>(&store->GetPlayback());
        seed.insert(seed.end(), block, block + kept);
        seeds.push_back(seed);
    }
    WriteAll("replay_loader", "replay", seeds);
}

// What a lobby server sends: each message as a frame for the reader (the first byte picks an
// even piece size) and as a plaintext for dispatch (an odd first byte).
Bytes Seed(char first, const std::string& rest) {
    Bytes seed(1, uint8_t(first));
    seed.insert(seed.end(), rest.begin(), rest.end());
    return seed;
}

void LobbySeeds() {
    using namespace lobby_wire;
    lobby::CCrypt server(lobby::LobbyPassword(), lobby::LobbyReceiveIv(), lobby::LobbySendIv());
    Race race;
    race.id = 3;
    race.hostAddress = 0x0100007F;
    race.hostPort = 28165;
    race.ownerId = 1;
    race.name = "race";
    race.members = {{1, "first"}, {2, "second"}};
    const std::string messages[] = {Answer("stup", true, "OKAY"), Player(0, 1, "first"),
                                    Player(1, 2, "second"), Chat("hello", 1, "first"),
                                    RaceMessage(0, race), Answer("crte", false, "FULL")};
    std::string stream;
    std::vector<Bytes> seeds;
    for (const std::string& plain : messages) {
        stream += Frame(server, plain);
        seeds.push_back(Seed('\x01', plain));
    }
    seeds.push_back(Seed('\x10', stream));
    WriteAll("lobby_frame", "message", seeds);
}

// Race packets as a racing peer sends them, each behind the byte that picks its sender and
// length; and the peer's control messages as its host and guests send them.
void PeerSeeds() {
    CRacePacket packet = {};
    packet.SetLocalState(2);
    packet.SetCourse(3);
    packet.SetLaps(2);
    packet.SetMachine(9);
    packet.SetReady(1);
    const int32_t positions[kRaceSlotCount] = {0, 1, 2, 3, 4, 5, 6, 7};
    packet.PackRaceStatus(5400, positions);
    CRaceSlot car = {};
    car.positionX = 1200.5f;
    car.positionZ = -830.25f;
    car.heading = 1.5f;
    car.speed = 62.0f;
    car.lap = 1;
    car.courseSection = 17;
    car.checkpoint = 2;
    packet.PackCarState(car);
    const std::string bytes(reinterpret_cast<const char*>(packet.bytes), kRacePacketSize);
    WriteAll("race_packet", "packet", {Seed('\x00', bytes), Seed('\x01', bytes + '\x01' + bytes)});

    namespace control = platform::peer_control;
    const uint8_t guid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<control::Player> roster = {{1, 1, "host"}, {2, 2, "guest"}};
    WriteAll("peer_control_message", "control",
             {control::EncodeJoin(guid, "guest"), control::EncodeRoster(2, true, roster),
              control::EncodeRefuse(control::Refusal::Full),
              control::EncodePlayerJoined(roster[1]), control::EncodePlayerLeft(2)});
}

// Beside each folder its files as a comma-separated list, for libFuzzer's -seed_inputs=@list:
// seeds given so are read, never written to.
void WriteSeedLists() {
    for (const fs::directory_entry& folder : fs::directory_iterator(g_out)) {
        if (!folder.is_directory()) continue;
        std::vector<std::string> files;
        for (const fs::directory_entry& seed : fs::directory_iterator(folder))
            files.push_back(seed.path().string());
        std::sort(files.begin(), files.end());
        std::string list;
        for (const std::string& file : files) list += (list.empty() ? "" : ",") + file;
        std::ofstream(g_out / (folder.path().filename().string() + ".seeds")) << list;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vlmr_fuzz_corpus GAME_DIR GENERATED_DIR OUT_DIR\n");
        return 2;
    }
    g_out = fs::absolute(argv[3]);
    const fs::path generated = fs::absolute(argv[2]);
    fs::remove_all(g_out);
    fs::create_directories(g_out);
    // The archives are named from the game's folder.
    fs::current_path(argv[1]);
    PackSeeds();
    SoundSeeds();
    BitmapSeeds(generated);
    SaveSeeds();
    LobbySeeds();
    PeerSeeds();
    ReplaySeeds();
    WriteSeedLists();
    return g_failed ? 1 : 0;
}

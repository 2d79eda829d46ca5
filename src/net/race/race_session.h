// The state every peer of a network race shares: the host's race settings, one slot per player
// filled from the 72-byte state packets, the local player and the outgoing packet. The peer's
// layer thread and the main thread both use it; every operation takes the session's own lock,
// and slot reads hand out copies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sync/sync.h"

constexpr int kRaceSlotCount = 8;
constexpr size_t kRacePacketSize = 72;
constexpr size_t kRaceSlotNameSize = 12;  // 11 bytes and the terminating zero

// One player: what the last state packet from that player carried.
struct CRaceSlot {
    int32_t playerId;
    int32_t used;
    char name[kRaceSlotNameSize];
    int32_t machine;
    int32_t variant;  // 0 "MT", 1 "AT"
    int32_t state;
    int32_t racePosition;
    int32_t machineForm;
    int32_t boostCode;          // 0 none, 1 boosting, 2 second stage running
    int32_t steeringDirection;  // 1 below −0.5, 2 above 0.5, else 0
    uint8_t ready;
    uint8_t sectionZeroReached;
    uint8_t finished;
    int32_t lap;  // the full count: the packet carries only its low 4 bits
    int32_t checkpoint;
    int32_t courseSection;
    float positionX;
    float positionZ;
    float heading;
    float speed;
    float nextSectionDistance;
};

// The packet as it travels: 18 little-endian words, floats bit for bit.
struct CRacePacket {
    uint8_t bytes[kRacePacketSize];

    uint32_t Word(int index) const;
    void SetWord(int index, uint32_t value);
    float Float(int index) const;
    void SetFloat(int index, float value);
    // Replaces only the bits of `mask` (given in place) with `value` shifted there.
    void SetBits(int index, uint32_t mask, int shift, uint32_t value);

    // The fields a sender packs; each changes only its own bits.
    void SetLocalState(int state);
    void SetCourse(int index);
    void SetLaps(int index);
    void SetMachine(int type);
    void SetVariant(int value);  // above 1 counts as 1
    void SetReady(int value);    // its lowest bit
    // Time left saturates at 65535; positions[k] is car k's race position.
    void PackRaceStatus(int32_t timeLeft, const int32_t positions[kRaceSlotCount]);
    void PackCarState(const CRaceSlot& car);
    // What a new host or join attempt starts from: the variant bit, the time word and the
    // speed stay.
    void ResetOutgoing();
};

// Word indexes and fields of the packet.
namespace race_packet {
constexpr int kStateWord = 0, kTimeWord = 1, kPositionsWord = 2, kCarWord = 3;
constexpr int kPositionX = 5, kPositionZ = 6, kHeading = 7, kSpeed = 8, kNextDistance = 9;
constexpr uint32_t kStateMask = 0xFFu;
constexpr int kCourseShift = 15, kLapsShift = 19, kMachineShift = 22;
constexpr uint32_t kCourseMask = 0xFu << kCourseShift, kLapsMask = 0x7u << kLapsShift,
                   kMachineMask = 0xFu << kMachineShift, kVariantBit = 1u << 26,
                   kReadyBit = 1u << 27;
constexpr uint32_t kTimeMask = 0xFFFFu;
constexpr int kFormShift = 4, kBoostShift = 6, kSteeringShift = 8, kLapShift = 12,
              kCheckpointShift = 16, kSectionShift = 19;
constexpr uint32_t kSectionZeroBit = 1u << 10, kFinishedBit = 1u << 11;
}  // namespace race_packet

class CRaceSession {
public:
    CRaceSession();
    CRaceSession(const CRaceSession&) = delete;
    CRaceSession& operator=(const CRaceSession&) = delete;

    // The outgoing packet (see CRacePacket).
    void SetLocalState(int state);
    void SetCourse(int index);
    void SetLaps(int index);
    void SetMachine(int type);
    void SetVariant(int value);
    void SetReady(int value);
    void PackRaceStatus(int32_t timeLeft, const int32_t positions[kRaceSlotCount]);
    void PackCarState(const CRaceSlot& car);
    CRacePacket GetPacket();

    void SetSlotPlayer(int slot, int32_t playerId);
    void SetSlotName(int32_t playerId, const char* name);
    void RemovePlayer(int32_t playerId);
    void SetLocalPlayer(int32_t playerId);
    void SetConnected(int flag);

    // One listing of the players, applied under one lock: slot i takes players[i] (its id, its
    // name, local when it is this peer), and the slots past the count go back to empty.
    struct ListedPlayer {
        int32_t id;
        const char* name;
        bool local;
    };
    void ApplyListing(const ListedPlayer* players, int count);

    CRaceSlot GetSlot(int index);
    int GetLocalSlot();
    int32_t GetLocalPlayer();
    bool IsConnected();

    // Takes a packet from a player; anything but a whole, in-range packet is dropped and
    // counted. A packet from no used slot's player is ignored.
    void ReceivePacket(int32_t senderId, const uint8_t* data, size_t size);
    uint64_t RejectedPackets();

    int32_t GetCourseChoice();
    int32_t GetLapChoice();
    int32_t GetHostState();
    int32_t GetTimeLeft();
    int32_t GetRacePosition(int car);

    bool AllInRace();
    bool AllFinished();
    bool AnyLapAbove(int32_t n);
    bool AnyCheckpointAbove(int32_t lap, int32_t checkpoint);

    void Reset();

private:
    void ResetSlot(int index);
    void SetSlotPlayerLocked(int slot, int32_t playerId);
    void SetSlotNameLocked(int32_t playerId, const char* name);
    int FindUsedSlot(int32_t playerId) const;

    platform::CriticalSection lock_;
    int32_t courseChoice_ = 0;
    int32_t lapChoice_ = 0;
    int32_t hostState_ = 0;
    int32_t timeLeft_ = 0;
    int32_t racePositions_[kRaceSlotCount] = {};
    CRaceSlot slots_[kRaceSlotCount] = {};
    int32_t localPlayerId_ = 0;
    uint8_t connected_ = 0;
    CRacePacket packet_ = {};
    uint64_t rejected_ = 0;
};

extern CRaceSession* g_raceSession;

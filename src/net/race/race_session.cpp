/*
 * Keeps the shared state of one race: the packet this player sends and a slot for each player,
 * filled from the packets that arrive. Local setters write bit fields into the outgoing packet,
 * and GetPacket copies it for sending. An arriving packet is checked as a whole, matched to a used
 * slot by its sender and unpacked there, so a player needs a slot before their packets count. Slot
 * 0 acts as the host and also sets course, laps, clock and positions. One lock guards all of it;
 * the helpers that do not take it expect the caller to hold it.
 */
#include "net/race/race_session.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "base/little_endian.h"

CRaceSession* g_raceSession = nullptr;

using namespace race_packet;

namespace {

constexpr int32_t kResetTimeLeft = 5940;
constexpr uint32_t kResetPositions = 0x01234567;  // car k at position 7 - k

// Takes `width` bits starting at bit `shift`: from 0x2B40, shift 8 and width 4 give 0xB. The width
// must stay below 32, or the shift that builds the mask is undefined.
uint32_t Field(uint32_t word, int shift, uint32_t width) { return (word >> shift) & ((1u << width) - 1); }

// Lead bytes of CP932's two-byte characters.
bool IsCp932Lead(uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The longest length within maxBytes that does not split a character: three two-byte characters
// with a limit of 5 give 4. A lead byte right before the terminator counts as one byte, so the
// scan cannot step past the end.
size_t Cp932FitLength(const char* text, size_t maxBytes) {
    size_t length = 0;
    while (text[length] != '\0') {
        const size_t next = IsCp932Lead(uint8_t(text[length])) && text[length + 1] != '\0' ? 2 : 1;
        if (length + next > maxBytes) break;
        length += next;
    }
    return length;
}

// Whole packets only, and only values the game can act on: a bad machine or position would
// index its tables, a bad float would spread into the physics.
bool IsRacePacketValid(const uint8_t* data, size_t size) {
    if (size != kRacePacketSize) return false;
    CRacePacket packet;
    std::memcpy(packet.bytes, data, size);
    const uint32_t w0 = packet.Word(kStateWord), w2 = packet.Word(kPositionsWord),
                   w3 = packet.Word(kCarWord);
    // The fields can hold more than the game allows: four bits of machine reach 15 and three bits
    // of laps reach 7, so the width alone is no check.
    if (Field(w0, 0, 8) > 8 || Field(w0, kCourseShift, 4) > 8 || Field(w0, kLapsShift, 3) > 5 ||
        Field(w0, kMachineShift, 4) > 14)
        return false;
    for (int k = 0; k < kRaceSlotCount; ++k)
        if (Field(w2, 4 * k, 4) > 7) return false;
    if (Field(w3, 0, 4) > 7 || Field(w3, kBoostShift, 2) > 2 || Field(w3, kSteeringShift, 2) > 2)
        return false;
    // Relies on every index from kPositionX to kNextDistance being a float word. NaN and both
    // infinities fail.
    for (int index = kPositionX; index <= kNextDistance; ++index)
        if (!std::isfinite(packet.Float(index))) return false;
    return true;
}

}  // namespace

// The index counts 4-byte words, so word 3 starts at byte 12. The byte order is little-endian
// whatever the machine.
uint32_t CRacePacket::Word(int index) const { return LoadLe32(bytes + 4 * index); }
void CRacePacket::SetWord(int index, uint32_t value) { StoreLe32(bytes + 4 * index, value); }
float CRacePacket::Float(int index) const { return std::bit_cast<float>(Word(index)); }
void CRacePacket::SetFloat(int index, float value) { SetWord(index, std::bit_cast<uint32_t>(value)); }
// The mask is given in place, already shifted. Masking the value too keeps an oversized one out of
// its neighbours: mask 0xF00, shift 8 and value 0x1A store 0xA00.
void CRacePacket::SetBits(int index, uint32_t mask, int shift, uint32_t value) {
    SetWord(index, (Word(index) & ~mask) | ((value << shift) & mask));
}

void CRacePacket::SetLocalState(int state) { SetBits(kStateWord, kStateMask, 0, uint32_t(state)); }
void CRacePacket::SetCourse(int index) { SetBits(kStateWord, kCourseMask, kCourseShift, uint32_t(index)); }
void CRacePacket::SetLaps(int index) { SetBits(kStateWord, kLapsMask, kLapsShift, uint32_t(index)); }
void CRacePacket::SetMachine(int type) { SetBits(kStateWord, kMachineMask, kMachineShift, uint32_t(type)); }
void CRacePacket::SetVariant(int value) { SetBits(kStateWord, kVariantBit, 26, value != 0 ? 1 : 0); }
// Only the lowest bit counts, so 2 clears the flag, whereas SetVariant takes any nonzero value as
// set.
void CRacePacket::SetReady(int value) { SetBits(kStateWord, kReadyBit, 27, uint32_t(value) & 1); }

void CRacePacket::PackRaceStatus(int32_t timeLeft, const int32_t positions[kRaceSlotCount]) {
    // Clamped to the 16 bits on the wire: -5 goes out as 0, and 65536 as 65535, where masking
    // alone would turn it into 0.
    const uint32_t time = timeLeft < 0 ? 0 : timeLeft > 0xFFFF ? 0xFFFF : uint32_t(timeLeft);
    SetBits(kTimeWord, kTimeMask, 0, time);
    uint32_t w2 = 0;
    // Four bits per car, car 0 lowest: position 3 for car 2 adds 0x300.
    for (int k = 0; k < kRaceSlotCount; ++k) w2 |= (uint32_t(positions[k]) & 0xF) << (4 * k);
    SetWord(kPositionsWord, w2);
}

// Builds the whole word afresh, with each field masked to its width. Only the low four bits of the
// lap fit, so lap 18 goes out as 2 and ReceivePacket works out the rest.
void CRacePacket::PackCarState(const CRaceSlot& car) {
    const uint32_t w3 = (uint32_t(car.racePosition) & 0xF) | (uint32_t(car.machineForm) & 0x3) << kFormShift |
                        (uint32_t(car.boostCode) & 0x3) << kBoostShift |
                        (uint32_t(car.steeringDirection) & 0x3) << kSteeringShift |
                        (car.sectionZeroReached & 1u) << 10 | (car.finished & 1u) << 11 |
                        (uint32_t(car.lap) & 0xF) << kLapShift |
                        (uint32_t(car.checkpoint) & 0x7) << kCheckpointShift |
                        (uint32_t(car.courseSection) & 0x3FF) << kSectionShift;
    SetWord(kCarWord, w3);
    SetFloat(kPositionX, car.positionX);
    SetFloat(kPositionZ, car.positionZ);
    SetFloat(kHeading, car.heading);
    SetFloat(kSpeed, car.speed);
    SetFloat(kNextDistance, car.nextSectionDistance);
}

void CRacePacket::ResetOutgoing() {
    // Only the variant choice survives; state, course, laps, machine and ready all go to 0.
    SetWord(kStateWord, Word(kStateWord) & kVariantBit);
    // Gives the same order that Reset puts into racePositions_, so the outgoing packet and the
    // local table agree.
    SetWord(kPositionsWord, kResetPositions);
    // The car starts with checkpoint 1 and everything else in the word at 0.
    SetWord(kCarWord, 1u << kCheckpointShift);
    SetFloat(kPositionX, 0.0f);
    SetFloat(kPositionZ, 0.0f);
    SetFloat(kHeading, 0.0f);
    SetFloat(kNextDistance, 0.0f);
}

CRaceSession::CRaceSession() { Reset(); }

void CRaceSession::SetLocalState(int state) {
    platform::SingleLock hold(lock_);
    packet_.SetLocalState(state);
}

void CRaceSession::SetCourse(int index) {
    platform::SingleLock hold(lock_);
    packet_.SetCourse(index);
}

void CRaceSession::SetLaps(int index) {
    platform::SingleLock hold(lock_);
    packet_.SetLaps(index);
}

void CRaceSession::SetMachine(int type) {
    platform::SingleLock hold(lock_);
    packet_.SetMachine(type);
}

void CRaceSession::SetVariant(int value) {
    platform::SingleLock hold(lock_);
    packet_.SetVariant(value);
}

void CRaceSession::SetReady(int value) {
    platform::SingleLock hold(lock_);
    packet_.SetReady(value);
}

void CRaceSession::PackRaceStatus(int32_t timeLeft, const int32_t positions[kRaceSlotCount]) {
    platform::SingleLock hold(lock_);
    packet_.PackRaceStatus(timeLeft, positions);
}

void CRaceSession::PackCarState(const CRaceSlot& car) {
    platform::SingleLock hold(lock_);
    packet_.PackCarState(car);
}

// Returns a copy made under the lock, so the caller can send it without holding the lock and never
// sees a half-written update.
CRacePacket CRaceSession::GetPacket() {
    platform::SingleLock hold(lock_);
    return packet_;
}

void CRaceSession::ResetSlot(int index) {
    slots_[index] = CRaceSlot{};
    // Only a filler id: FindUsedSlot also asks for the used flag.
    slots_[index].playerId = index;
}

// The lowest match wins. That matters while ApplyListing moves a player up, when the same id can
// briefly sit in two slots.
int CRaceSession::FindUsedSlot(int32_t playerId) const {
    for (int i = 0; i < kRaceSlotCount; ++i)
        if (slots_[i].used && slots_[i].playerId == playerId) return i;
    return -1;
}

void CRaceSession::SetSlotPlayerLocked(int slot, int32_t playerId) {
    if (slot < 0 || slot >= kRaceSlotCount) return;
    // A slot that changes hands starts clean: the last player's lap count is not the new one's.
    if (!slots_[slot].used || slots_[slot].playerId != playerId) ResetSlot(slot);
    slots_[slot].playerId = playerId;
    slots_[slot].used = 1;
}

// The id must already have a slot, or the name is dropped. Clearing the whole field first leaves a
// terminator behind even the longest name.
void CRaceSession::SetSlotNameLocked(int32_t playerId, const char* name) {
    const int slot = FindUsedSlot(playerId);
    if (slot < 0 || !name) return;
    const size_t length = Cp932FitLength(name, kRaceSlotNameSize - 1);
    std::memset(slots_[slot].name, 0, kRaceSlotNameSize);
    std::memcpy(slots_[slot].name, name, length);
}

void CRaceSession::SetSlotPlayer(int slot, int32_t playerId) {
    platform::SingleLock hold(lock_);
    SetSlotPlayerLocked(slot, playerId);
}

void CRaceSession::SetSlotName(int32_t playerId, const char* name) {
    platform::SingleLock hold(lock_);
    SetSlotNameLocked(playerId, name);
}

// Only the id and the used flag are cleared; the old progress goes when the slot is given out
// again. An unknown id changes nothing.
void CRaceSession::RemovePlayer(int32_t playerId) {
    platform::SingleLock hold(lock_);
    const int slot = FindUsedSlot(playerId);
    if (slot < 0) return;
    slots_[slot].playerId = 0;
    slots_[slot].used = 0;
}

void CRaceSession::SetLocalPlayer(int32_t playerId) {
    platform::SingleLock hold(lock_);
    localPlayerId_ = playerId;
}

void CRaceSession::SetConnected(int flag) {
    platform::SingleLock hold(lock_);
    connected_ = uint8_t(flag);
}

// The whole listing is applied under one lock, so readers never see it half done. That is why it
// calls the Locked helpers, which do not take the lock again. Players beyond the last slot are
// left out, and with no local entry the old local id stays.
void CRaceSession::ApplyListing(const ListedPlayer* players, int count) {
    platform::SingleLock hold(lock_);
    if (count > kRaceSlotCount) count = kRaceSlotCount;
    for (int i = 0; i < count; ++i) {
        // The player goes in before the name, because the name is stored by looking up the id.
        SetSlotPlayerLocked(i, players[i].id);
        if (players[i].local) localPlayerId_ = players[i].id;
        SetSlotNameLocked(players[i].id, players[i].name);
    }
    // Left in place, a departed player's slot would still count in the checks and shadow a
    // player who moved up.
    for (int i = count < 0 ? 0 : count; i < kRaceSlotCount; ++i) ResetSlot(i);
}

// Returns a copy, so later packets do not change what the caller holds. An index out of range
// gives a default slot.
CRaceSlot CRaceSession::GetSlot(int index) {
    platform::SingleLock hold(lock_);
    if (index < 0 || index >= kRaceSlotCount) return CRaceSlot{};
    return slots_[index];
}

// Falls back to slot 0 when the local player has no slot, so 0 does not prove that the player is
// listed.
int CRaceSession::GetLocalSlot() {
    platform::SingleLock hold(lock_);
    const int slot = FindUsedSlot(localPlayerId_);
    return slot < 0 ? 0 : slot;
}

int32_t CRaceSession::GetLocalPlayer() {
    platform::SingleLock hold(lock_);
    return localPlayerId_;
}

bool CRaceSession::IsConnected() {
    platform::SingleLock hold(lock_);
    return connected_ != 0;
}

void CRaceSession::ReceivePacket(int32_t senderId, const uint8_t* data, size_t size) {
    platform::SingleLock hold(lock_);
    // Only malformed packets are counted as rejected; a well-formed one from a sender without a
    // slot is dropped uncounted below.
    if (!data || !IsRacePacketValid(data, size)) {
        ++rejected_;
        return;
    }
    const int index = FindUsedSlot(senderId);
    if (index < 0) return;
    CRacePacket packet;
    std::memcpy(packet.bytes, data, kRacePacketSize);
    const uint32_t w0 = packet.Word(kStateWord), w2 = packet.Word(kPositionsWord),
                   w3 = packet.Word(kCarWord);
    CRaceSlot& slot = slots_[index];
    slot.state = int32_t(Field(w0, 0, 8));
    if (index == 0) {
        // Course and laps are fixed once the host's state passes 2; the state, clock and positions
        // keep following its packets.
        if (slot.state <= 2) {
            courseChoice_ = int32_t(Field(w0, kCourseShift, 4));
            lapChoice_ = int32_t(Field(w0, kLapsShift, 3));
        }
        hostState_ = slot.state;
        timeLeft_ = int32_t(Field(packet.Word(kTimeWord), 0, 16));
        for (int k = 0; k < kRaceSlotCount; ++k) racePositions_[k] = int32_t(Field(w2, 4 * k, 4));
    }
    // In the same way, a sender's machine, variant and ready flag stop changing once that sender's
    // state passes 2.
    if (slot.state <= 2) {
        slot.machine = int32_t(Field(w0, kMachineShift, 4));
        slot.variant = int32_t(Field(w0, 26, 1));
        slot.ready = uint8_t(Field(w0, 27, 1));
    }
    slot.racePosition = int32_t(Field(w3, 0, 4));
    slot.machineForm = int32_t(Field(w3, kFormShift, 2));
    slot.boostCode = int32_t(Field(w3, kBoostShift, 2));
    slot.steeringDirection = int32_t(Field(w3, kSteeringShift, 2));
    slot.sectionZeroReached = uint8_t(Field(w3, 10, 1));
    slot.finished = uint8_t(Field(w3, 11, 1));
    // The wire holds 4 bits of the lap; races run to 32. Laps only grow and each sender's
    // packets arrive in order, so a smaller value means the count wrapped.
    const int32_t low = int32_t(Field(w3, kLapShift, 4));
    // With lap 15 stored and 0 received, 0 + 0 + 16 gives 16; a 1 after that gives 16 + 1 = 17. An
    // equal value adds nothing, so repeated packets leave the lap alone.
    slot.lap = (slot.lap & ~0xF) + low + (low < (slot.lap & 0xF) ? 16 : 0);
    slot.checkpoint = int32_t(Field(w3, kCheckpointShift, 3));
    slot.courseSection = int32_t(Field(w3, kSectionShift, 10));
    slot.positionX = packet.Float(kPositionX);
    slot.positionZ = packet.Float(kPositionZ);
    slot.heading = packet.Float(kHeading);
    slot.speed = packet.Float(kSpeed);
    slot.nextSectionDistance = packet.Float(kNextDistance);
}

uint64_t CRaceSession::RejectedPackets() {
    platform::SingleLock hold(lock_);
    return rejected_;
}

int32_t CRaceSession::GetCourseChoice() {
    platform::SingleLock hold(lock_);
    return courseChoice_;
}

int32_t CRaceSession::GetLapChoice() {
    platform::SingleLock hold(lock_);
    return lapChoice_;
}

int32_t CRaceSession::GetHostState() {
    platform::SingleLock hold(lock_);
    return hostState_;
}

int32_t CRaceSession::GetTimeLeft() {
    platform::SingleLock hold(lock_);
    return timeLeft_;
}

// A car out of range gives 0, which is also a real position.
int32_t CRaceSession::GetRacePosition(int car) {
    platform::SingleLock hold(lock_);
    return car >= 0 && car < kRaceSlotCount ? racePositions_[car] : 0;
}

// Unused slots are skipped, so with no players at all this is true; AllFinished behaves the same
// way.
bool CRaceSession::AllInRace() {
    platform::SingleLock hold(lock_);
    for (const CRaceSlot& slot : slots_)
        if (slot.used && slot.state < 3) return false;
    return true;
}

// Goes by each player's state, not by the finished flag in the slot.
bool CRaceSession::AllFinished() {
    platform::SingleLock hold(lock_);
    for (const CRaceSlot& slot : slots_)
        if (slot.used && slot.state < 6) return false;
    return true;
}

bool CRaceSession::AnyLapAbove(int32_t n) {
    platform::SingleLock hold(lock_);
    for (const CRaceSlot& slot : slots_)
        if (slot.used && slot.lap > n) return true;
    return false;
}

// Compares players on exactly this lap; one already on a later lap does not count here and has to
// be found with AnyLapAbove.
bool CRaceSession::AnyCheckpointAbove(int32_t lap, int32_t checkpoint) {
    platform::SingleLock hold(lock_);
    for (const CRaceSlot& slot : slots_)
        if (slot.used && slot.lap == lap && slot.checkpoint > checkpoint) return true;
    return false;
}

// The count of rejected packets is not cleared, so it runs on across races.
void CRaceSession::Reset() {
    platform::SingleLock hold(lock_);
    courseChoice_ = 0;
    lapChoice_ = 0;
    hostState_ = 0;
    timeLeft_ = kResetTimeLeft;
    for (int k = 0; k < kRaceSlotCount; ++k) racePositions_[k] = kRaceSlotCount - 1 - k;
    for (int i = 0; i < kRaceSlotCount; ++i) ResetSlot(i);
    localPlayerId_ = 0;
    connected_ = 0;
    packet_.ResetOutgoing();
}

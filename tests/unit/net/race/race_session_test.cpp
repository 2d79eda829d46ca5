/*
 * Pins down the 72-byte race packet and the session that builds and receives it. The packet tests
 * check the bits each setter writes, always through Word, Float or raw bytes, so a moved field
 * fails even if reader and writer move together. The session tests feed packets to ReceivePacket
 * by sender id and then read the slots, the host's choices and the count of rejected packets. A
 * slot has to be given a player id before packets from that id have any effect, and Reset empties
 * the slots again, so tests that reset must seat their players anew.
 */
#include "net/race/race_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace race_packet;

// Copies the four raw bytes of one word in memory order. Word gives the value whatever the byte
// order, so only this view can prove which byte goes out first.
std::vector<uint8_t> Bytes(const CRacePacket& packet, int word) {
    return {packet.bytes + 4 * word, packet.bytes + 4 * word + 4};
}

// Nearly every field is non-zero and neighbours differ, so a field written at the wrong shift
// shows up in the packed word. finished stays 0 from the value initialisation.
CRaceSlot SampleCar() {
    CRaceSlot car{};
    car.racePosition = 3;
    car.machineForm = 2;
    car.boostCode = 1;
    car.steeringDirection = 2;
    car.sectionZeroReached = 1;
    car.lap = 5;
    car.checkpoint = 4;
    car.courseSection = 700;
    car.positionX = 1.0f;
    car.positionZ = -2.5f;
    car.heading = 3.25f;
    car.speed = 88.5f;
    car.nextSectionDistance = 12.0f;
    return car;
}

// What a sender in the entry room (state 1) with the sample car sends.
CRacePacket SamplePacket() {
    CRacePacket p{};
    p.SetLocalState(1);
    p.SetCourse(3);
    p.SetLaps(2);
    p.SetMachine(9);
    p.SetVariant(1);
    p.SetReady(1);
    // Slot k gets 7 - k, so no two slots share a value and a reversed packing order would be seen.
    const int32_t positions[kRaceSlotCount] = {7, 6, 5, 4, 3, 2, 1, 0};
    p.PackRaceStatus(1234, positions);
    p.PackCarState(SampleCar());
    return p;
}

// The expected words are written out as numbers instead of being built from the shift constants,
// so a change to those constants fails here.
TEST(RacePacket, WordsAndFloatsGoLittleEndianOnTheWire) {
    const CRacePacket p = SamplePacket();
    // Adds up as state 1, course 3 << 15, laps 2 << 19 and machine 9 << 22, plus bits 26 and 27
    // for the variant and ready flags.
    EXPECT_EQ(p.Word(kStateWord), 0x0E518001u);
    EXPECT_EQ(Bytes(p, kStateWord), (std::vector<uint8_t>{0x01, 0x80, 0x51, 0x0E}));
    // From the low end: position 3, form 2 << 4, boost 1 << 6, steering 2 << 8, section zero
    // reached 1 << 10, finished 0 at bit 11, lap 5 << 12, checkpoint 4 << 16 and section 700 <<
    // 19.
    EXPECT_EQ(p.Word(kCarWord), 0x15E45663u);
    EXPECT_EQ(Bytes(p, kCarWord), (std::vector<uint8_t>{0x63, 0x56, 0xE4, 0x15}));
    // 1.0f is 0x3F800000 in IEEE 754, so its low byte 0x00 comes first and 0x3F last.
    EXPECT_EQ(Bytes(p, kPositionX), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F}));
    // Four bits per slot with slot 0 lowest: slot 0 holds 7 and gives the last hex digit, slot 7
    // holds 0 and gives the first.
    EXPECT_EQ(p.Word(kPositionsWord), 0x01234567u);
    for (int unused : {4, 10, 11, 12, 13, 14, 15, 16, 17}) EXPECT_EQ(p.Word(unused), 0u) << unused;
}

// Every setter, on a packet of all ones and one of all zeros, changes only its own bits.
TEST(RacePacket, EachSetterChangesOnlyItsMask) {
    struct Case {
        const char* name;
        std::function<void(CRacePacket&, bool ones)> set;
        std::vector<uint32_t> masks;  // by word, the rest must not change
    };
    const int32_t positions[kRaceSlotCount] = {1, 2, 3, 4, 5, 6, 0, 7};
    const std::vector<uint32_t> none(18, 0);
    // Builds the mask list for a setter that owns bits in a single word; the other 17 words get
    // mask 0 and so must come through untouched.
    auto only = [&](int word, uint32_t mask) {
        std::vector<uint32_t> m = none;
        m[word] = mask;
        return m;
    };
    std::vector<uint32_t> car = none;
    // On the fill of ones, bits 29-31 turn from one to zero, which counts as a change, so the
    // whole word has to be allowed.
    car[kCarWord] = ~0u;  // bits 29-31 go as zero
    for (int w = kPositionX; w <= kNextDistance; ++w) car[w] = ~0u;
    std::vector<uint32_t> status = only(kTimeWord, kTimeMask);
    status[kPositionsWord] = ~0u;
    // Each setter writes the opposite of the fill into its field.
    const int32_t zeros[kRaceSlotCount] = {};
    const std::vector<Case> cases = {
        {"state", [](CRacePacket& p, bool ones) { p.SetLocalState(ones ? 0 : 0xFF); }, only(kStateWord, kStateMask)},
        {"course", [](CRacePacket& p, bool ones) { p.SetCourse(ones ? 0 : 15); }, only(kStateWord, kCourseMask)},
        {"laps", [](CRacePacket& p, bool ones) { p.SetLaps(ones ? 0 : 7); }, only(kStateWord, kLapsMask)},
        {"machine", [](CRacePacket& p, bool ones) { p.SetMachine(ones ? 0 : 15); }, only(kStateWord, kMachineMask)},
        {"variant", [](CRacePacket& p, bool ones) { p.SetVariant(ones ? 0 : 2); }, only(kStateWord, kVariantBit)},
        {"ready", [](CRacePacket& p, bool ones) { p.SetReady(ones ? 2 : 3); }, only(kStateWord, kReadyBit)},
        {"status", [&](CRacePacket& p, bool ones) { p.PackRaceStatus(ones ? 0 : 1234, ones ? zeros : positions); },
         status},
        {"car", [](CRacePacket& p, bool ones) { p.PackCarState(ones ? CRaceSlot{} : SampleCar()); }, car},
    };
    for (const Case& c : cases) {
        for (uint8_t fill : {uint8_t(0xFF), uint8_t(0)}) {
            CRacePacket before;
            std::memset(before.bytes, fill, sizeof before.bytes);
            CRacePacket after = before;
            c.set(after, fill != 0);
            bool changedSome = false;
            for (int w = 0; w < 18; ++w) {
                const uint32_t changed = before.Word(w) ^ after.Word(w);
                EXPECT_EQ(changed & ~c.masks[w], 0u) << c.name << " word " << w << " fill " << int(fill);
                changedSome |= changed != 0;
            }
            // Without this a setter that does nothing would pass, because no change also means no
            // change outside the mask.
            EXPECT_TRUE(changedSome) << c.name << " fill " << int(fill);
        }
    }
}

TEST(RacePacket, VariantCountsAboveOneAsOneAndTimeSaturates) {
    CRacePacket p{};
    p.SetVariant(2);
    EXPECT_EQ(p.Word(kStateWord), kVariantBit);
    const int32_t positions[kRaceSlotCount] = {};
    // The time is clamped to 0..65535 rather than cut to 16 bits: 65536 would otherwise go out as
    // 0 and -5 as 65531. The packet is reused, so each value must also replace the one before it;
    // -5 follows a field full of ones and has to bring it back to 0.
    for (auto [time, wire] : {std::pair{65535, 65535u}, {65536, 65535u}, {400000, 65535u}, {-5, 0u}, {7, 7u}}) {
        p.PackRaceStatus(time, positions);
        EXPECT_EQ(p.Word(kTimeWord), wire) << time;
    }
}

// Fills the outgoing packet and the slots with values that differ from the starting ones, then
// resets. Variant, packed time and speed survive in the packet; state, course, laps, machine and
// ready do not.
TEST(RaceSession, ResetClearsWhatAnAttemptStartsFromAndKeepsTheRest) {
    CRaceSession s;
    s.SetVariant(1);
    s.SetLocalState(7);
    s.SetCourse(8);
    s.SetReady(1);
    const int32_t positions[kRaceSlotCount] = {};
    s.PackRaceStatus(4321, positions);
    s.PackCarState(SampleCar());
    s.SetSlotPlayer(3, 99);
    s.SetLocalPlayer(99);
    s.SetConnected(1);
    s.Reset();

    const CRacePacket p = s.GetPacket();
    EXPECT_EQ(p.Word(kStateWord), kVariantBit);
    EXPECT_EQ(p.Word(kTimeWord), 4321u);
    EXPECT_EQ(Bytes(p, kPositionsWord), (std::vector<uint8_t>{0x67, 0x45, 0x23, 0x01}));
    // The word is 0x00010000, which is checkpoint 1 at bit 16 with every other car field zero.
    EXPECT_EQ(Bytes(p, kCarWord), (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x00}));
    EXPECT_EQ(p.Float(kSpeed), 88.5f);
    for (int w : {kPositionX, kPositionZ, kHeading, kNextDistance}) EXPECT_EQ(p.Word(w), 0u) << w;

    // The time left that is read back is separate from the time in the outgoing packet: this one
    // returns to 5940 while the packet keeps 4321.
    EXPECT_EQ(s.GetTimeLeft(), 5940);
    for (int k = 0; k < kRaceSlotCount; ++k) EXPECT_EQ(s.GetRacePosition(k), 7 - k);
    for (int i = 0; i < kRaceSlotCount; ++i) {
        const CRaceSlot slot = s.GetSlot(i);
        // An emptied slot holds its own index as player id, so an id match alone does not mean the
        // slot is taken; used has to be checked too.
        EXPECT_EQ(slot.playerId, i);
        EXPECT_EQ(slot.used, 0);
    }
    EXPECT_EQ(s.GetLocalPlayer(), 0);
    EXPECT_FALSE(s.IsConnected());
}

// Host in slot 0 (id 10), a guest in slot 1 (id 20).
struct ReceiveFixture : ::testing::Test {
    CRaceSession s;
    void SetUp() override {
        s.SetSlotPlayer(0, 10);
        s.SetSlotPlayer(1, 20);
    }
    void Receive(int32_t sender, const CRacePacket& p) { s.ReceivePacket(sender, p.bytes, sizeof p.bytes); }
};

// Two rules cross here. Machine, variant and ready are taken from either sender only while its
// state is 2 or lower, and the car data in any of these states. Course, laps, host state and time
// count only from slot 0, with course and laps again limited to states up to 2. A guest in state 1
// or 3 therefore leaves the time at 5940.
TEST_F(ReceiveFixture, StateDecidesWhatTheHostAndTheSlotTake) {
    for (int32_t sender : {10, 20}) {
        for (int state : {0, 2, 3, 8}) {
            s.Reset();
            // Reset has just dropped both players, so they are seated again before the packet
            // arrives; otherwise the sender would be unknown and the packet ignored.
            SetUp();
            CRacePacket p = SamplePacket();
            p.SetLocalState(state);
            Receive(sender, p);
            const bool host = sender == 10, entryRoom = state <= 2;
            const CRaceSlot slot = s.GetSlot(host ? 0 : 1);
            const std::string what = "sender " + std::to_string(sender) + " state " + std::to_string(state);
            EXPECT_EQ(slot.state, state) << what;
            EXPECT_EQ(slot.machine, entryRoom ? 9 : 0) << what;
            EXPECT_EQ(slot.variant, entryRoom ? 1 : 0) << what;
            EXPECT_EQ(slot.ready, entryRoom ? 1 : 0) << what;
            EXPECT_EQ(slot.racePosition, 3) << what;
            EXPECT_EQ(slot.machineForm, 2) << what;
            EXPECT_EQ(slot.boostCode, 1) << what;
            EXPECT_EQ(slot.steeringDirection, 2) << what;
            EXPECT_EQ(slot.sectionZeroReached, 1) << what;
            EXPECT_EQ(slot.finished, 0) << what;
            EXPECT_EQ(slot.lap, 5) << what;
            EXPECT_EQ(slot.checkpoint, 4) << what;
            EXPECT_EQ(slot.courseSection, 700) << what;
            EXPECT_EQ(slot.positionX, 1.0f) << what;
            EXPECT_EQ(slot.positionZ, -2.5f) << what;
            EXPECT_EQ(slot.heading, 3.25f) << what;
            EXPECT_EQ(slot.speed, 88.5f) << what;
            EXPECT_EQ(slot.nextSectionDistance, 12.0f) << what;
            EXPECT_EQ(s.GetCourseChoice(), host && entryRoom ? 3 : 0) << what;
            EXPECT_EQ(s.GetLapChoice(), host && entryRoom ? 2 : 0) << what;
            EXPECT_EQ(s.GetHostState(), host ? state : 0) << what;
            EXPECT_EQ(s.GetTimeLeft(), host ? 1234 : 5940) << what;
            EXPECT_EQ(s.GetRacePosition(7), 0) << what;
        }
    }
}

// A well-formed packet from an id that no slot holds is ignored but not counted: the rejected
// counter is for malformed packets only.
TEST_F(ReceiveFixture, AnUnknownSenderChangesNothing) {
    Receive(30, SamplePacket());
    EXPECT_EQ(s.GetSlot(0).state, 0);
    EXPECT_EQ(s.GetSlot(1).state, 0);
    EXPECT_EQ(s.GetSlot(2).state, 0);
    EXPECT_EQ(s.GetCourseChoice(), 0);
    EXPECT_EQ(s.RejectedPackets(), 0u);
}

// Each bad packet differs from a good one in one respect, so its rejection can only come from
// that. The good packet would set state 1, lap 5, course 3 and time 1234, and those are the values
// checked to be still at their start, which shows that nothing is stored before the whole packet
// has been examined.
TEST_F(ReceiveFixture, BadPacketsAreDroppedWholeAndCounted) {
    const CRacePacket good = SamplePacket();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> bad;
    for (size_t size : {size_t(0), size_t(71), size_t(73)}) {
        std::vector<uint8_t> bytes(size, 0);
        // The size 73 case copies the 72 good bytes and leaves one zero at the end; min keeps the
        // copy from reading past the packet.
        std::copy_n(good.bytes, std::min(size, sizeof good.bytes), bytes.begin());
        bad.push_back({"size " + std::to_string(size), bytes});
    }
    auto with = [&](const char* name, const std::function<void(CRacePacket&)>& change) {
        CRacePacket p = good;
        change(p);
        bad.push_back({name, {p.bytes, p.bytes + sizeof p.bytes}});
    };
    with("state 9", [](CRacePacket& p) { p.SetLocalState(9); });
    with("course 9", [](CRacePacket& p) { p.SetCourse(9); });
    with("laps 6", [](CRacePacket& p) { p.SetLaps(6); });
    with("machine 15", [](CRacePacket& p) { p.SetMachine(15); });
    // Two-bit fields can hold 3 although it is out of range. SetBits writes the raw value, so the
    // bad code gets in without going through PackCarState.
    with("boost 3", [](CRacePacket& p) { p.SetBits(kCarWord, 0x3u << kBoostShift, kBoostShift, 3); });
    with("steering 3", [](CRacePacket& p) { p.SetBits(kCarWord, 0x3u << kSteeringShift, kSteeringShift, 3); });
    with("position 8", [](CRacePacket& p) { p.SetBits(kCarWord, 0xF, 0, 8); });
    for (int k = 0; k < kRaceSlotCount; ++k) {
        CRacePacket p = good;
        // Slot k gets 8 + k, so the eight packets cover each out-of-range nibble from 8 to 15 and
        // each slot once.
        p.SetBits(kPositionsWord, 0xFu << (4 * k), 4 * k, 8 + k);
        bad.push_back({"car position " + std::to_string(k), {p.bytes, p.bytes + sizeof p.bytes}});
    }
    for (int w = kPositionX; w <= kNextDistance; ++w) {
        for (float f : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity()}) {
            CRacePacket p = good;
            p.SetFloat(w, f);
            bad.push_back({"float word " + std::to_string(w), {p.bytes, p.bytes + sizeof p.bytes}});
        }
    }
    uint64_t count = 0;
    for (int32_t sender : {10, 20}) {
        for (const auto& [name, bytes] : bad) {
            s.ReceivePacket(sender, bytes.data(), bytes.size());
            EXPECT_EQ(s.RejectedPackets(), ++count) << name;
            EXPECT_EQ(s.GetSlot(0).state, 0) << name;
            EXPECT_EQ(s.GetSlot(1).state, 0) << name;
            EXPECT_EQ(s.GetSlot(1).lap, 0) << name;
            EXPECT_EQ(s.GetCourseChoice(), 0) << name;
            EXPECT_EQ(s.GetTimeLeft(), 5940) << name;
        }
    }
    // A null pointer with the correct size has to be refused before any byte is read, and it
    // counts as rejected like the others.
    s.ReceivePacket(20, nullptr, 72);
    EXPECT_EQ(s.RejectedPackets(), count + 1);
    // The edges of every range still pass.
    CRacePacket edge = good;
    edge.SetLocalState(8), edge.SetCourse(8), edge.SetLaps(5), edge.SetMachine(14);
    Receive(20, edge);
    EXPECT_EQ(s.GetSlot(1).state, 8);
    EXPECT_EQ(s.RejectedPackets(), count + 1);
}

// The wire carries 4 bits of the lap; races run 16 and 32 laps.
TEST_F(ReceiveFixture, LapsUnwrapUpToThirtyTwoAndResetWithTheSlot) {
    CRaceSlot car = SampleCar();
    for (int32_t lap = 0; lap <= 32; ++lap) {
        car.lap = lap;
        CRacePacket p = SamplePacket();
        p.PackCarState(car);
        Receive(20, p);
        Receive(20, p);  // the same lap again does not count twice
        // ASSERT stops at the first wrong lap, since each later one builds on it.
        ASSERT_EQ(s.GetSlot(1).lap, lap);
    }
    EXPECT_TRUE(s.AnyLapAbove(31));
    EXPECT_FALSE(s.AnyLapAbove(32));
    // A new player in the slot starts from lap 0.
    s.SetSlotPlayer(1, 21);
    EXPECT_EQ(s.GetSlot(1).lap, 0);
    car.lap = 1;
    CRacePacket p = SamplePacket();
    p.PackCarState(car);
    // With the old count still in place, a wire lap of 1 after lap 32 would come out as 33.
    Receive(21, p);
    EXPECT_EQ(s.GetSlot(1).lap, 1);
}

TEST(RaceSession, ChecksCountOnlyUsedSlots) {
    CRaceSession s;
    // With no used slot the All checks hold and the Any checks fail. Even -1 finds nothing, though
    // every empty slot has lap 0.
    EXPECT_TRUE(s.AllInRace());
    EXPECT_TRUE(s.AllFinished());
    EXPECT_FALSE(s.AnyLapAbove(-1));
    s.SetSlotPlayer(0, 10);
    // Slot 1 is left empty between two used ones, so the checks have to skip gaps instead of
    // stopping at the first free slot.
    s.SetSlotPlayer(2, 30);
    auto send = [&](int32_t id, int state, int lap, int checkpoint) {
        CRacePacket p = SamplePacket();
        CRaceSlot car = SampleCar();
        car.lap = lap;
        car.checkpoint = checkpoint;
        p.SetLocalState(state);
        p.PackCarState(car);
        s.ReceivePacket(id, p.bytes, sizeof p.bytes);
    };
    send(10, 3, 1, 2);
    EXPECT_FALSE(s.AllInRace());
    send(30, 6, 2, 0);
    // States 3 and 6 both count as in the race, while only 6 counts as finished.
    EXPECT_TRUE(s.AllInRace());
    EXPECT_FALSE(s.AllFinished());
    send(10, 6, 1, 2);
    EXPECT_TRUE(s.AllFinished());
    EXPECT_TRUE(s.AnyLapAbove(1));
    EXPECT_FALSE(s.AnyLapAbove(2));
    // The lap has to match exactly. Slot 0 is on lap 1 at checkpoint 2, slot 2 on lap 2 at
    // checkpoint 0. So (1, 1) finds slot 0, (1, 2) finds nothing because the comparison is strict,
    // and (2, 0) must not pick up slot 0's checkpoint from the other lap.
    EXPECT_TRUE(s.AnyCheckpointAbove(1, 1));
    EXPECT_FALSE(s.AnyCheckpointAbove(1, 2));
    EXPECT_FALSE(s.AnyCheckpointAbove(2, 0));
    s.RemovePlayer(30);
    EXPECT_EQ(s.GetSlot(2).used, 0);
    // RemovePlayer leaves id 0 behind, unlike Reset, which would put the slot's index 2 there.
    EXPECT_EQ(s.GetSlot(2).playerId, 0);
    EXPECT_FALSE(s.AnyLapAbove(1));
}

TEST(RaceSession, LocalSlotIsTheUsedSlotOfTheLocalIdOrZero) {
    CRaceSession s;
    EXPECT_EQ(s.GetLocalSlot(), 0);
    s.SetLocalPlayer(3);
    EXPECT_EQ(s.GetLocalSlot(), 0);  // slot 3 holds id 3 after a reset, but nobody uses it
    s.SetSlotPlayer(0, 10);
    s.SetSlotPlayer(4, 3);
    EXPECT_EQ(s.GetLocalSlot(), 4);
    s.RemovePlayer(3);
    EXPECT_EQ(s.GetLocalSlot(), 0);
}

// Names are CP932, where a character takes one or two bytes. A cut between the two would leave a
// lone lead byte, so the whole character is dropped.
TEST(RaceSession, NamesAreCutAtElevenBytesOnACharacterBoundary) {
    CRaceSession s;
    s.SetSlotPlayer(0, 10);
    const struct {
        std::string name, kept;
    } cases[] = {
        {"SHORT", "SHORT"},
        {"ELEVENCHARS", "ELEVENCHARS"},
        {"TWELVECHARSX", "TWELVECHARS"},
        {"ABCDEFGHIJ\x82\xA0", "ABCDEFGHIJ"},               // a two-byte character would end at 12
        {"ABCDEFGHI\x82\xA0Z", "ABCDEFGHI\x82\xA0"},        // fits exactly
        {"\x88\x9F\x88\x9F\x88\x9F\x88\x9F\x88\x9F\x88\x9F", "\x88\x9F\x88\x9F\x88\x9F\x88\x9F\x88\x9F"},
        {"ABC\xB1\xB2\xB3", "ABC\xB1\xB2\xB3"},             // half-width kana are one byte
    };
    for (const auto& c : cases) {
        s.SetSlotName(10, c.name.c_str());
        const CRaceSlot slot = s.GetSlot(0);
        EXPECT_EQ(std::string(slot.name), c.kept) << c.name;
        EXPECT_EQ(slot.name[kRaceSlotNameSize - 1], '\0');
    }
    s.SetSlotName(11, "NOBODY");  // no used slot holds that id
    EXPECT_EQ(std::string(s.GetSlot(0).name), "ABC\xB1\xB2\xB3");
}

// A, B and C are listed; B leaves and the next listing holds A and C. Slot 2 must not keep C
// (frozen) nor count in the checks.
TEST(RaceSession, AListingEmptiesTheSlotsPastItsCount) {
    CRaceSession s;
    const CRaceSession::ListedPlayer abc[] = {{1, "A", true}, {2, "B", false}, {3, "C", false}};
    s.ApplyListing(abc, 3);
    EXPECT_EQ(s.GetLocalSlot(), 0);
    // Slot 1 is now empty and C still sits in slot 2. The second listing moves C to slot 1, so for
    // a moment id 3 could be found twice.
    s.RemovePlayer(2);
    const CRaceSession::ListedPlayer ac[] = {{1, "A", true}, {3, "C", false}};
    s.ApplyListing(ac, 2);
    EXPECT_EQ(s.GetSlot(1).playerId, 3);
    EXPECT_EQ(std::string(s.GetSlot(1).name), "C");
    for (int i = 2; i < kRaceSlotCount; ++i) {
        EXPECT_EQ(s.GetSlot(i).used, 0) << i;
        EXPECT_EQ(s.GetSlot(i).playerId, i) << i;
    }
    CRacePacket p = SamplePacket();
    p.SetLocalState(3);
    s.ReceivePacket(1, p.bytes, sizeof p.bytes);
    s.ReceivePacket(3, p.bytes, sizeof p.bytes);
    // A leftover used slot 2 would stay in state 0, since C's packet goes to slot 1, and would
    // hold this at false for good.
    EXPECT_TRUE(s.AllInRace());
}

}  // namespace

// A race packet comes from any peer: whatever arrives, every slot field stays in range.
#include "net/race/race_session.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CRaceSession session;
    // The session is static and outlives one input, so without this reset a failure could depend
    // on earlier inputs and not reproduce from its own bytes.
    session.Reset();
    session.SetSlotPlayer(0, 1);
    session.SetSlotPlayer(1, 2);
    // The input is a run of packets, each sent from slot 0 or 1 by its first byte.
    while (size > 0) {
        // Bit 0 picks the sender, giving 1 or 2, the players put in slots 0 and 1 above.
        const int32_t sender = 1 + (data[0] & 1);
        // A set top bit allows one byte more than kRacePacketSize, so overlong packets are tried
        // too. The input's end can cut a packet short: with 5 bytes left, at most 4 are passed.
        const size_t length = std::min(size - 1, kRacePacketSize + (data[0] >> 7));
        session.ReceivePacket(sender, data + 1, length);
        data += 1 + length;
        // The added 1 is the lead byte, so the loop ends even if length is 0, and length is at
        // most size - 1, so size cannot wrap.
        size -= 1 + length;
    }
    for (int i = 0; i < 2; ++i) {
        const CRaceSlot slot = session.GetSlot(i);
        const bool ok = InRange(slot.state, 0, 8) && InRange(slot.machine, 0, 14) && InRange(slot.variant, 0, 1) &&
                        InRange(slot.racePosition, 0, 7) && InRange(slot.machineForm, 0, 3) &&
                        InRange(slot.boostCode, 0, 2) && InRange(slot.steeringDirection, 0, 2) &&
                        slot.ready <= 1 && slot.sectionZeroReached <= 1 && slot.finished <= 1 && slot.lap >= 0 &&
                        InRange(slot.checkpoint, 0, 7) && InRange(slot.courseSection, 0, 1023) &&
                        std::isfinite(slot.positionX) && std::isfinite(slot.positionZ) &&
                        std::isfinite(slot.heading) && std::isfinite(slot.speed) &&
                        std::isfinite(slot.nextSectionDistance);
        if (!ok) std::abort();
    }
    const bool settings = InRange(session.GetCourseChoice(), 0, 8) && InRange(session.GetLapChoice(), 0, 5) &&
                          InRange(session.GetHostState(), 0, 8) && InRange(session.GetTimeLeft(), 0, 65535);
    if (!settings) std::abort();
    for (int k = 0; k < kRaceSlotCount; ++k)
        if (!InRange(session.GetRacePosition(k), 0, 7)) std::abort();
    return 0;
}

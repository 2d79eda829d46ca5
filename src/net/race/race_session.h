// The race session shared with the peer (stand-in).
#pragma once

#include <cstdint>

// One player's slot: what the last state packet from that player carried.
struct CRaceSlot {
    int32_t playerId;
    int32_t used;  // 1 when a player occupies the slot
    int32_t machineForm;
    int32_t boostCode;          // 0 none, 1 boosting, 2 second stage running
    int32_t steeringDirection;  // 1 below −0.5, 2 above 0.5, else 0
    uint8_t sectionZeroReached;
    uint8_t finished;
    int32_t lap;
    int32_t checkpoint;
    int32_t courseSection;
    float positionX;
    float positionZ;
    float heading;
    float speed;
    float nextSectionDistance;
};

class CRaceSession {
public:
    void Reset();
    // Stores the player's id in the slot and marks it used.
    void SetSlotPlayer(int slot, int32_t playerId);
    CRaceSlot GetSlot(int index);

private:
    CRaceSlot slots_[8] = {};
};

extern CRaceSession* g_raceSession;

#include "net/race/race_session.h"

CRaceSession* g_raceSession = nullptr;

void CRaceSession::Reset() {
    for (int i = 0; i < 8; ++i) {
        slots_[i] = CRaceSlot{};
        slots_[i].playerId = i;
    }
}

void CRaceSession::SetSlotPlayer(int slot, int32_t playerId) {
    if (slot < 0 || slot >= 8) return;
    slots_[slot].playerId = playerId;
    slots_[slot].used = 1;
}

CRaceSlot CRaceSession::GetSlot(int index) {
    return index >= 0 && index < 8 ? slots_[index] : CRaceSlot{};
}

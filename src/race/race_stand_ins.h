// Records, the record file and the gear lamps the race calls before they are built.
#pragma once

#include <cstdint>

// The all-time slot the machine's entry holds after the insertion, -1 when not improved.
int32_t AddRaceRecord(int32_t frames, int32_t msOffset, int32_t boostsUsed, int32_t laps);
int32_t AddLapRecord(int32_t frames, int32_t msOffset);
// Rewrites "record.txt".
void ExportRecordText();

class CCarState;
void InitGearLamps(const CCarState& car);

/*
 * Answers record insertions with -1, meaning not improved, and stores nothing.
 */
#include "race/race_stand_ins.h"

int32_t AddRaceRecord(int32_t, int32_t, int32_t, int32_t) { return -1; }
int32_t AddLapRecord(int32_t, int32_t) { return -1; }
void ExportRecordText() {}
void InitGearLamps(const CCarState&) {}

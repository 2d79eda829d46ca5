/*
 * Packs the record tables into fixed-size binary images and turns them into printable text.
 * ExportRecordText asks BuildRecordCode for the code: that lays out a 16-byte head and three table
 * images, EncodeRecordPayload masks them behind their CRC, and EncodeBase32 spells out the result.
 * The tables are read straight from g_gameState, so they and the option data must be loaded before
 * an export.
 */
#include "race/records/record_code.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/game_state.h"
#include "base/little_endian.h"
#include "frontend/course_select.h"
#include "options/option_data.h"
#include "platform/file/replace_file.h"
#include "save/crc32.h"
#include "save/program_crc.h"

namespace {

constexpr size_t kNameBytes = 9;
constexpr size_t kNameChars = 8;
constexpr size_t kMarker = 9;
constexpr size_t kProgramCrc = 12;
constexpr size_t kTables = 16;
constexpr int kEntriesPerHalf = kCourseListCount * kRecordCodeMachines;  // 99
static_assert(kTables + 3 * kRecordTableImageBytes == kRecordPayloadBytes);
// Both halves take 2 * 99 * 9 = 1782 bytes; the last two bytes of an image stay zero.
static_assert(2 * kEntriesPerHalf * kRecordEntryBytes + 2 == kRecordTableImageBytes);

// The first slot holding the machine; slot 0 when none does.
int SlotOf(const int32_t (&machines)[kRecordSlots], int32_t machine) {
    for (int slot = 0; slot < kRecordSlots; ++slot)
        if (machines[slot] == machine) return slot;
    return 0;
}

// Frames in the upper half-word, the offset in the lower, unsigned so 36,000 frames fit.
uint32_t TimeWord(int32_t frames, int32_t msOffset) {
    // 3600 frames with offset 250 give 3600 * 65536 + 250 = 235,929,850.
    return (uint32_t(frames) << 16) + uint32_t(msOffset);
}

void PutEntry(uint8_t* at, int32_t frames, int32_t msOffset, uint32_t date, uint8_t extra) {
    StoreLe32(at, TimeWord(frames, msOffset));
    StoreLe32(at + 4, date);
    at[8] = extra;
}

// The tables are ordered by time but the image by course list and machine number, so an entry's
// place alone tells whose it is. Race entries fill the first half and lap entries the second, both
// pointers moving in step.
void PackTable(const CourseRecordTable& table, uint8_t* image) {
    std::memset(image, 0, kRecordTableImageBytes);
    uint8_t* race = image;
    uint8_t* lap = image + kEntriesPerHalf * kRecordEntryBytes;
    for (int32_t course : g_courseList) {
        const CCourseRecord& r = table[course];
        for (int32_t machine = 0; machine < kRecordCodeMachines; ++machine) {
            const int rs = SlotOf(r.raceMachine, machine);
            // Laps go in the high four bits and boosts in the low four: 3 laps with 2 boosts give
            // 0x32. A count of 16 would wrap to 0.
            PutEntry(race, r.raceFrames[rs], r.raceMsOffset[rs], r.raceDate[rs],
                     uint8_t(((uint32_t(r.raceLaps[rs]) & 0xF) << 4) |
                             (uint32_t(r.raceBoosts[rs]) & 0xF)));
            const int ls = SlotOf(r.lapMachine, machine);
            PutEntry(lap, r.lapFrames[ls], r.lapMsOffset[ls], r.lapDate[ls], 0);
            race += kRecordEntryBytes;
            lap += kRecordEntryBytes;
        }
    }
}

// The running program does not change under it, so one reading serves the whole run.
uint32_t RunningProgramCrc() {
    static const uint32_t crc = ComputeProgramCrc();
    return crc;
}

}  // namespace

std::string EncodeBase32(const uint8_t* bytes, size_t length) {
    std::string code;
    code.reserve((length * 8 + 4) / 5);
    uint32_t accumulator = 0;
    int bits = 0;
    size_t next = 0;
    while (next < length || bits > 0) {
        if (bits < 5 && next < length) {
            // At most four bits are pending here, so twelve live bits fit the 16-bit mask.
            accumulator = ((accumulator << 8) | bytes[next++]) & 0xFFFF;
            bits += 8;
        }
        if (bits >= 5) {
            bits -= 5;
            code += kRecordCodeAlphabet[(accumulator >> bits) & 31];
        } else if (next == length) {
            // One byte 0xFF gives the values 31 and then 28: its last three bits are moved up and
            // two zeros follow.
            code += kRecordCodeAlphabet[(accumulator << (5 - bits)) & 31];
            bits = 0;
        }
    }
    return code;
}

std::string EncodeRecordPayload(const uint8_t* bytes, size_t length) {
    // The CRC covers the plain bytes, so it must be taken before masking. A CRC of 0x12345678
    // gives the mask 0x56781234.
    const uint32_t crc = Crc32(bytes, length);
    const uint32_t mask = (crc << 16) | (crc >> 16);
    std::vector<uint8_t> sealed = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8),
                                   uint8_t(crc)};
    sealed.insert(sealed.end(), bytes, bytes + length);
    uint8_t* payload = sealed.data() + 4;
    size_t i = 0;
    for (; i + 4 <= length; i += 4) StoreLe32(payload + i, LoadLe32(payload + i) ^ mask);
    // Left-over bytes take the mask from its low byte up, matching the little-endian words before
    // them.
    for (int shift = 0; i < length; ++i, shift += 8) payload[i] ^= uint8_t(mask >> shift);
    return EncodeBase32(sealed.data(), sealed.size());
}

std::string BuildRecordCode(const char* playerName, uint32_t programCrc) {
    std::vector<uint8_t> payload(kRecordPayloadBytes, 0);
    // At most eight characters are copied, so the ninth byte stays zero and ends the name.
    std::memcpy(payload.data(), playerName, strnlen(playerName, kNameChars));
    static_assert(kNameChars < kNameBytes);
    payload[kMarker] = 0xFF;
    payload[kMarker + 1] = 0xFF;
    payload[kMarker + 2] = 10;
    StoreLe32(&payload[kProgramCrc], programCrc);
    // The images start at bytes 16, 1800 and 3584.
    PackTable(g_gameState.allTimeRecords, &payload[kTables]);
    PackTable(g_gameState.weekRecords, &payload[kTables + kRecordTableImageBytes]);
    PackTable(g_gameState.previousWeekRecords, &payload[kTables + 2 * kRecordTableImageBytes]);
    return EncodeRecordPayload(payload.data(), payload.size());
}

void ExportRecordText() {
    const std::string code = BuildRecordCode(g_optionData->GetPlayerName(), RunningProgramCrc());
    if (const int error = platform::ReplaceFile(kRecordFileName, code.data(), code.size()))
        std::fprintf(stderr, "%s cannot be written: %s\n", kRecordFileName, std::strerror(error));
}

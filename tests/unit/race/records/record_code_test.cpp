/*
 * Reads a record code back with a decoder written here and checks what it carries: the name, the
 * program's CRC and both record tables. Decode turns characters into bytes, takes the leading four
 * as the CRC and unmasks the rest, and EntryAt finds single entries in that payload. The fixture
 * first puts default tables and a fixed clock into the globals the code is built from. The last
 * test covers a record file that cannot be written.
 */
#include "race/records/record_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "base/little_endian.h"
#include "options/option_data.h"
#include "save/crc32.h"
#include "save/program_crc.h"
#include "support/working_folder.h"

namespace {

std::string Encode(const std::vector<uint8_t>& bytes) {
    return EncodeBase32(bytes.data(), bytes.size());
}

// Bits are taken from the top of each byte, five to a character, and the last group is filled with
// zero bits. 0xFF gives 11111 and 111 filled to 11100, which is 31 and 28, so one byte takes two
// characters.
TEST(RecordCode, Base32GoldenVectors) {
    EXPECT_EQ(Encode({0xFF}), "4o");
    EXPECT_EQ(Encode({0x00, 0x01}), "666q");
    EXPECT_EQ(Encode({0x01, 0x23, 0x45, 0x67, 0x89}), "67evs9oa");
    EXPECT_EQ(Encode({}), "");
}

// The reader's side: characters back to bits, the header's CRC, the payload unmasked.
struct Decoded {
    uint32_t crc = 0;
    std::vector<uint8_t> payload;
};

Decoded Decode(const std::string& code) {
    std::vector<uint8_t> bytes;
    uint32_t accumulator = 0;
    int bits = 0;
    for (char c : code) {
        const char* at = std::strchr(kRecordCodeAlphabet, c);
        // strchr also finds the zero that ends the alphabet, so a zero character has to be ruled
        // out separately.
        EXPECT_TRUE(at != nullptr && c != 0) << int(c);
        if (!at || c == 0) return {};
        accumulator = (accumulator << 5) | uint32_t(at - kRecordCodeAlphabet);
        bits += 5;
        // At most 12 bits wait here, so one byte per character is enough. The cast drops bits
        // already emitted, and filler bits at the end are left behind.
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(uint8_t(accumulator >> bits));
        }
    }
    Decoded out;
    if (bytes.size() < 4) return out;
    out.crc =
        uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    // The mask is the CRC with its halves swapped: 0x12345678 gives 0x56781234. A tail shorter
    // than four bytes would stay as it is.
    const uint32_t mask = (out.crc << 16) | (out.crc >> 16);
    out.payload.assign(bytes.begin() + 4, bytes.end());
    for (size_t i = 0; i + 4 <= out.payload.size(); i += 4)
        StoreLe32(&out.payload[i], LoadLe32(&out.payload[i]) ^ mask);
    return out;
}

class RecordCodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_optionData = &g_optionRecord;
        g_optionData->SetDefaults();
        std::memcpy(g_gameState.allTimeRecords, kDefaultCourseRecords,
                    sizeof kDefaultCourseRecords);
        ResetWeeklyRecords();
        previousClock_ = g_calendarClock;
        // A fixed time makes the entries' time stamps repeatable.
        g_calendarClock = [] { return int64_t(1800000000); };
    }
    void TearDown() override { g_calendarClock = previousClock_; }

    CalendarClock previousClock_ = nullptr;
};

// The code of the untouched tables pins the alphabet, the CRC and the layout together.
TEST_F(RecordCodeTest, DefaultTablesGiveAFixedCode) {
    const std::string code = BuildRecordCode("PILOT", 0x12345678);
    ASSERT_EQ(code.size(), kRecordCodeChars);
    // Sixteen characters carry 80 bits: the four CRC bytes and the first six payload bytes. As the
    // CRC covers the whole payload, a change in a later entry shows here too.
    EXPECT_EQ(code.substr(0, 16), "vpdgaafnpmyx37pz");
    const Decoded decoded = Decode(code);
    ASSERT_EQ(decoded.payload.size(), kRecordPayloadBytes);
    EXPECT_EQ(decoded.crc, Crc32(decoded.payload.data(), decoded.payload.size()));
}

// Byte offset of a race (lap) entry of the all-time table inside the payload.
size_t EntryAt(int courseIndex, int machine, bool lap) {
    // A 16-byte header, then 9 courses by 11 machines at nine bytes each, races before laps. The
    // lap of course index 1 and machine 6 lies at 16 + 891 + 17 * 9 = 1060.
    return 16 + (lap ? 99 * 9 : 0) + size_t(courseIndex * 11 + machine) * 9;
}

TEST_F(RecordCodeTest, RecordTextHoldsTheNameTheProgramAndTheRace) {
    WorkingFolder folder;
    g_optionData->SetPlayerName("ABCDEFGH");
    g_gameState.course = 4;  // first in the list
    g_gameState.machine = 3;
    ASSERT_EQ(AddRaceRecord(20000, 5, 19, 18), 0);
    // Course 9 is second in the list; machine 6 a lap of the full ten minutes.
    CCourseRecord& nine = g_gameState.allTimeRecords[9];
    nine.lapFrames[6] = 36000;
    nine.lapMsOffset[6] = 5;
    // The table is kept by slot but the payload by machine, so the lap is looked for later under
    // the machine this slot names.
    const int32_t machineInSlot6 = nine.lapMachine[6];

    ExportRecordText();
    const std::string code = WorkingFolder::Read(kRecordFileName);
    ASSERT_EQ(code.size(), kRecordCodeChars);
    EXPECT_EQ(code.find_first_of("\r\n"), std::string::npos);
    const Decoded decoded = Decode(code);
    ASSERT_EQ(decoded.payload.size(), kRecordPayloadBytes);
    const uint8_t* p = decoded.payload.data();
    EXPECT_EQ(decoded.crc, Crc32(p, kRecordPayloadBytes));
    // Eight letters and their zero fill nine bytes; the explicit length keeps that zero in the
    // comparison.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 9), std::string("ABCDEFGH\0", 9));
    EXPECT_EQ(p[9], 0xFF);
    EXPECT_EQ(p[10], 0xFF);
    EXPECT_EQ(p[11], 0x0A);
    EXPECT_EQ(LoadLe32(p + 12), ComputeProgramCrc());

    const uint8_t* race = p + EntryAt(0, 3, false);
    EXPECT_EQ(LoadLe32(race), 20000u * 65536 + 5);
    EXPECT_EQ(LoadLe32(race + 4), 1800000000u);
    EXPECT_EQ(race[8], 0x23);  // laps 18 and boosts 19, each to four bits
    // The week's table took the race too, at the same place of its image.
    const uint8_t* week = p + 1784 + EntryAt(0, 3, false);
    EXPECT_EQ(std::memcmp(week, race, 9), 0);
    // An untouched default entry.
    const uint8_t* other = p + EntryAt(0, 4, false);
    EXPECT_EQ(LoadLe32(other), 32400u * 65536);
    EXPECT_EQ(other[8], 0x33);

    // Frames take the upper 16 bits and the offset the lower. 36000 is 0x8CA0, which sets the top
    // bit, so the word must be handled as unsigned.
    EXPECT_EQ(LoadLe32(p + EntryAt(1, machineInSlot6, true)), 0x8CA00005u);
    EXPECT_EQ(p[EntryAt(1, machineInSlot6, true) + 8], 0);
}

TEST_F(RecordCodeTest, UnwritableRecordFileIsOneLine) {
    WorkingFolder folder;
    // A folder with something in it can be neither opened for writing nor replaced by a file
    // renamed onto it.
    std::filesystem::create_directories("record.txt/inside");
    testing::internal::CaptureStderr();
    ExportRecordText();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("record.txt"), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_TRUE(std::filesystem::is_directory("record.txt"));
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename(), "record.txt");
}

}  // namespace

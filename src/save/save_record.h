// The record inside "save.dat": magic, version, button map, option image, the three course
// record tables and the week stamp, closed by the game's CRC and enciphered whole with
// Blowfish. All words little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One text gives the record its magic (the first four bytes) and the file its name.
constexpr char kSaveNameText[] = "TRVXsave.dat";
constexpr size_t kSaveMagicBytes = 4;
constexpr std::array<char, kSaveMagicBytes> kSaveMagic = {kSaveNameText[0], kSaveNameText[1],
                                                          kSaveNameText[2], kSaveNameText[3]};
constexpr const char* kSaveFileName = kSaveNameText + kSaveMagicBytes;
static_assert(sizeof kSaveNameText - 1 == 12);
constexpr int32_t kSaveVersion = 123;

namespace save_layout {
constexpr size_t kMagic = 0;
constexpr size_t kVersion = 4;
constexpr size_t kButtonMap = 8;
constexpr size_t kOptions = 48;
constexpr size_t kAllTimeRecords = 284;
constexpr size_t kWeekStamp = 7484;
constexpr size_t kWeekRecords = 7488;
constexpr size_t kPreviousWeekRecords = 14688;
constexpr size_t kCrc = 21888;
constexpr size_t kRecordBytes = 21892;
constexpr size_t kFileBytes = 21896;  // the record filled up to whole cipher blocks
}  // namespace save_layout

using SaveBlock = std::array<uint8_t, save_layout::kFileBytes>;

// The plain record of the current button map, options and records, sealed.
void BuildSaveRecord(SaveBlock& plain);
// Writes the CRC of everything before it into the record.
void SealSaveRecord(SaveBlock& plain);
void EncipherSaveRecord(const SaveBlock& plain, SaveBlock& file);
// False when the CRC does not match or the version is not ours; the magic is not checked.
bool CheckSaveRecord(const SaveBlock& plain);
// Deciphers the whole file, then checks the record as CheckSaveRecord does.
bool DecipherSaveFile(const SaveBlock& file, SaveBlock& plain);
// Into the input record, the options and the game state; values out of range become defaults.
void ApplySaveRecord(const SaveBlock& plain);

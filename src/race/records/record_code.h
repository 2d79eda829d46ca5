// The record code: the player's name and the three course record tables, sealed with the
// game's CRC and written as one line of a 32-character alphabet into "record.txt" after every
// race, for the player to hand on. The game never reads it back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Chosen once: every code ever handed out is written in it.
constexpr char kRecordCodeAlphabet[] = "6uhd7tczbaswriklqe8jvy3nf9xmopg4";
static_assert(sizeof kRecordCodeAlphabet == 33);

constexpr char kRecordFileName[] = "record.txt";
constexpr size_t kRecordPayloadBytes = 5368;
constexpr size_t kRecordTableImageBytes = 1784;
constexpr size_t kRecordEntryBytes = 9;
constexpr int kRecordCodeMachines = 11;  // machine types 0..10 are exported
constexpr size_t kRecordCodeChars = 8596;

// Rewrites "record.txt" with the code of the current player and tables; a failure is one
// stderr line.
void ExportRecordText();
std::string BuildRecordCode(const char* playerName, uint32_t programCrc);
// Header (the payload's CRC, most significant byte first), the payload masked with that CRC
// turned half-way round, then base-32.
std::string EncodeRecordPayload(const uint8_t* bytes, size_t length);
// Five bits a character, most significant first, the last one filled with zeros; no padding.
std::string EncodeBase32(const uint8_t* bytes, size_t length);

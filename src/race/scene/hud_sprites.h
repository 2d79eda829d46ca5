// The pictures of the race HUD's texture pack, by member: the race draws them and the content
// builder paints them at these numbers.
#pragma once

#include <cstdint>

namespace hud_sprites {

constexpr int kPack = 3;

constexpr int kBigDigit0 = 0;  // 0..9, also the gate message's small digits at half size
constexpr int kTimeSeparator = 10;
constexpr int kDash = 11;
constexpr int kMinus = 12;
constexpr int kTimeLeftDigit0 = 13;  // 13..22
constexpr int kPosition0 = 23;       // "1st" .. "3rd", then the numerals 4..8 at 26..30
constexpr int kPositionSuffix = 31;  // "th"
constexpr int kCountdown3 = 32;      // 32, 33, 34 for 3, 2, 1
constexpr int kStartSign = 35;
constexpr int kCheckpointLabel = 36;
constexpr int kAlternateSkin1 = 37;
constexpr int kAlternateSkin2 = 38;
constexpr int kLapLabel = 39;
constexpr int kLapBanner = 40;
constexpr int kWrongWay = 41;
constexpr int kGoalBanner = 42;
constexpr int kPausePanel = 43;
constexpr int kPauseItem0 = 44;  // continue, retry, exit
constexpr int kTimeOverTitle = 47;
constexpr int kRaceTimeLabel = 48;
constexpr int kLapTimeLabel = 49;
constexpr int kResultsTitle = 50;
constexpr int kPageHeader = 51;
constexpr int kRaceNumber1 = 52;  // 52..60 for series races 1..9
constexpr int kPageFooter = 61;
constexpr int kRacerNumber1 = 62;  // 62..69
constexpr int kMachineNameFirst = 70;  // types 0..10: 70 + 2t and 71 + 2t
constexpr int kPointDigit0 = 92;       // 92..101
constexpr int kPointsLabel = 102;
constexpr int kPlus = 103;
constexpr int kSlowMarker = 104;
constexpr int kSeriesLost = 105;
constexpr int kEndingLost = 106;
constexpr int kEndingWon = 107;
constexpr int kEndingCredit = 108;
constexpr int kLateMachineNameFirst = 109;  // types 11..14 after the point digits
constexpr int kMemberCount = 117;

constexpr int kMachineTypes = 15;
constexpr int kEarlyMachineTypes = 11;

// The left (half 0) or right (half 1) picture of a machine type's name.
constexpr int MachineNameMember(int type, int half) {
    return type < kEarlyMachineTypes ? kMachineNameFirst + 2 * type + half
                                     : kLateMachineNameFirst + 2 * (type - kEarlyMachineTypes) + half;
}

}  // namespace hud_sprites

// The race HUD's texture pack: digits, numerals, labels, banners, plates, the result pages'
// rows and the scenery screens' advertising skins, all in the game's own lettering with a
// dark outline and the title's cyan edge, so they read over any course and under the tints.
#include <algorithm>
#include <cmath>
#include <string>

#include "packs/pack_set.h"
#include "hud/hud_lettering.h"
#include "paint/picture_files.h"
#include "race/scene/hud_sprites.h"
#include "sprites/sprite_art.h"

namespace content {
namespace {

using namespace hud_sprites;

Bytes WrongWaySign() {
    Canvas c(256, 64);
    const Polygon plate = ChamferedRect(6, 6, 244, 52, 10);
    c.Fill(plate, Solid(Colour8(200, 20, 24, 235)));
    c.FillShape(Outline(plate, 3), Solid(kHudWhite));
    HudLetter(c, "WRONG WAY", {18, 10, 220, 44}, Align::kCentre, 0, kHudWhite, 1.4f);
    return EncodePng(c);
}

Bytes PausePanel() {
    Canvas c(128, 128);
    HudPlate(c, {2, 2, 124, 124}, 10);
    HudLetter(c, "PAUSE", {20, 3, 88, 16}, Align::kCentre);
    return EncodePng(c);
}

Bytes PageHeader() {
    Canvas c(512, 64);
    HudPlate(c, {2, 6, 508, 52}, 14);
    // The series pages and the network result page share it: a word that reads for both.
    HudLetter(c, "RESULTS", {14, 12, 140, 40}, Align::kLeft);
    return EncodePng(c);
}

Bytes PageFooter() {
    Canvas c(256, 32);
    HudPlate(c, {2, 2, 252, 28}, 8);
    HudLetter(c, "PRESS ENTER", {20, 4, 216, 24}, Align::kCentre);
    return EncodePng(c);
}

// An animated screen's two frames: a bold advert across the whole of the screen's UV square.
Bytes AdvertSkin(int frame) {
    Canvas c(256, 256);
    const Colour top = frame == 0 ? Colour8(220, 60, 30) : Colour8(20, 110, 210);
    const Colour bottom = frame == 0 ? Colour8(90, 10, 40) : Colour8(10, 20, 80);
    c.FillAll(VerticalGradient(0, 256, top, bottom));
    for (int i = 0; i < 6; ++i) {
        const float x = float(i) * 52 - 40;
        c.Fill(Polygon{{x, 256}, {x + 22, 256}, {x + 120, 0}, {x + 98, 0}},
               Solid(WithAlpha(kHudWhite, 0.12f)));
    }
    HudLetter(c, frame == 0 ? "VELTRA" : "ARCLINE", {16, 60, 224, 80}, Align::kCentre, 10);
    HudLetter(c, frame == 0 ? "FUEL" : "TYRES", {40, 150, 176, 50}, Align::kCentre);
    return EncodePng(c);
}

// A machine's name centred across 236 pixels, cut into the two 118-pixel halves the rows
// place side by side.
Bytes NameHalf(int type, int half) {
    Canvas whole(256, 32);
    HudLetter(whole, kMachineNames[type], {0, 2, 236, 28}, Align::kCentre);
    return EncodePng(whole.Crop(half * 118, 0, 118, 32, 128, 32));
}

// The ending's title: a small line over a big word, gold for the champion. Drawn at
// H/12 - 8, it keeps to its top 48 rows so that it stands inside the letterbox's top bar.
Bytes EndingTitle(const std::string& over, const std::string& word, bool won) {
    Canvas c(256, 64);
    const Colour face = won ? Colour8(255, 214, 110) : kHudWhite;
    HudLetter(c, over, {76, 0, 104, 17}, Align::kCentre, 0, kHudWhite, 1.2f);
    HudLetter(c, word, {10, 13, 236, 35}, Align::kCentre, won ? 5 : 3, face, 1.4f);
    return EncodePng(c);
}

// Under the last race's replay: the studio that made the game, and its thanks.
Bytes EndingCredit() {
    Canvas c(512, 32);
    HudLetter(c, "ORRERY NINE STUDIO", {8, 2, 212, 28}, Align::kCentre, 0, Colour8(255, 214, 110));
    HudLetter(c, "THANK YOU FOR PLAYING", {232, 2, 272, 28}, Align::kCentre);
    return EncodePng(c);
}

std::string Digit(int d) { return std::string(1, char('0' + d)); }

}  // namespace

void AddHudPack(PackSet& packs) {
    PackContent& pack = packs.texture[kPack];
    auto set = [&](int member, Bytes bytes) {
        pack.Set(member, NumberedName("HUD", member), std::move(bytes));
    };
    for (int d = 0; d < 10; ++d) {
        set(kBigDigit0 + d, HudWord(32, 64, Digit(d), {0, 0, 32, 40}, Align::kCentre));
        set(kTimeLeftDigit0 + d, HudWord(64, 64, Digit(d), {4, 2, 56, 58}, Align::kCentre, 6));
        set(kPointDigit0 + d, HudWord(16, 32, Digit(d), {0, 2, 16, 28}, Align::kCentre));
    }
    set(kTimeSeparator, HudWord(16, 64, ".", {0, 0, 16, 40}, Align::kCentre));
    set(kDash, HudWord(32, 64, "-", {0, 0, 32, 40}, Align::kCentre));
    set(kMinus, HudWord(32, 64, "-", {0, 0, 32, 40}, Align::kCentre));
    // A big numeral and, for the first three, a small raised suffix: the result rows leave
    // the place 37 pixels before the racer's number.
    const char* const suffixes[3] = {"ST", "ND", "RD"};
    for (int p = 0; p < 8; ++p) {
        Canvas c(64, 32);
        HudLetter(c, Digit(p + 1), {0, 1, 22, 30}, Align::kLeft);
        if (p < 3) HudLetter(c, suffixes[p], {19, 2, 17, 15}, Align::kLeft);
        set(kPosition0 + p, EncodePng(c));
    }
    set(kPositionSuffix, HudWord(64, 32, "TH", {0, 1, 42, 30}, Align::kLeft));
    for (int i = 0; i < 3; ++i)
        set(kCountdown3 + i, HudWord(256, 256, Digit(3 - i), {40, 24, 176, 208}, Align::kCentre, 22));
    set(kStartSign, HudWord(512, 128, "GO", {16, 4, 480, 120}, Align::kCentre, 20));
    set(kCheckpointLabel, HudWord(256, 64, "CHECKPOINT", {4, 8, 248, 48}, Align::kLeft));
    set(kAlternateSkin1, AdvertSkin(0));
    set(kAlternateSkin2, AdvertSkin(1));
    set(kLapLabel, HudWord(256, 64, "LAP", {4, 8, 248, 48}, Align::kLeft));
    set(kLapBanner, HudWord(256, 64, "NEXT LAP", {4, 4, 248, 56}, Align::kCentre, 8));
    set(kWrongWay, WrongWaySign());
    set(kGoalBanner, HudWord(512, 128, "GOAL", {9, 4, 494, 120}, Align::kCentre, 20));
    set(kPausePanel, PausePanel());
    const char* const items[3] = {"CONTINUE", "RETRY", "EXIT"};
    for (int i = 0; i < 3; ++i) set(kPauseItem0 + i, HudWord(128, 32, items[i], {8, 3, 112, 26}, Align::kLeft));
    set(kTimeOverTitle, HudWord(256, 64, "TIME OVER", {4, 4, 248, 56}, Align::kCentre, 8));
    set(kRaceTimeLabel, HudWord(256, 64, "RACE TIME", {0, 8, 220, 44}, Align::kLeft));
    set(kLapTimeLabel, HudWord(256, 64, "LAP TIME", {0, 8, 240, 44}, Align::kLeft));
    set(kResultsTitle, HudWord(256, 64, "RESULTS", {4, 4, 248, 56}, Align::kCentre, 8));
    set(kPageHeader, PageHeader());
    for (int r = 0; r < 9; ++r)
        set(kRaceNumber1 + r, HudWord(256, 64, "RACE " + Digit(r + 1), {0, 12, 228, 40}, Align::kCentre));
    set(kPageFooter, PageFooter());
    // Racer numbers on a plate of their own, so that they never read as part of the place.
    for (int n = 0; n < 8; ++n) {
        Canvas c(32, 32);
        HudPlate(c, {3, 3, 26, 26}, 5);
        HudLetter(c, Digit(n + 1), {7, 6, 18, 20}, Align::kCentre);
        set(kRacerNumber1 + n, EncodePng(c));
    }
    for (int type = 0; type < kMachineTypes; ++type)
        for (int half = 0; half < 2; ++half) set(MachineNameMember(type, half), NameHalf(type, half));
    set(kPointsLabel, HudWord(128, 32, "PTS", {4, 2, 80, 28}, Align::kLeft));
    set(kPlus, HudWord(16, 32, "+", {0, 4, 16, 24}, Align::kCentre));
    set(kSlowMarker, HudWord(256, 32, "LOW FRAME RATE", {8, 2, 240, 28}, Align::kCentre));
    set(kSeriesLost, HudWord(512, 64, "SERIES LOST", {16, 2, 480, 60}, Align::kCentre, 10));
    set(kEndingLost, EndingTitle("SERIES", "COMPLETE", false));
    set(kEndingWon, EndingTitle("SERIES", "CHAMPION", true));
    set(kEndingCredit, EndingCredit());
}

}  // namespace content

/*
 * Scores the series and runs its ending. Race positions become points, points become ranks, and
 * racer 0's rank is stored as the result from which StartSeriesEnding decides whether the series
 * was won. UpdateSeriesEnding then advances one frame counter that times the credit, music, fade,
 * unlocks and exit, while the overlay draws from the same race record. The points must therefore
 * be awarded before StoreSeriesResult, and that must run before StartSeriesEnding.
 */
#include "race/scene/series.h"

#include "app/game_state.h"
#include "options/option_data.h"
#include "packs/texture_manager.h"
#include "race/scene/race_scene.h"
#include "race/scene/race_state.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"
#include "sprites/overlay.h"
#include "sprites/sprite_queue.h"

namespace {

constexpr int32_t kSeriesCourses[kSeriesRaceCount] = {4, 9, 10, 8, 2, 7, 6, 5, 3};
constexpr int32_t kPointsByPosition[kSeriesRacers] = {10, 6, 4, 3, 2, 1, 0, 0};

constexpr int kHudPack = 3;
constexpr int kEndingTitleLost = 106, kEndingTitleWon = 107;
constexpr int kEndingCredit = 108;
constexpr float kCreditWidth = 512;
constexpr float kTitleWidth = 256;

constexpr int kUnlockEffect = 19;
constexpr int kMusicFadeMs = 2000;
constexpr int kFirstUnlockedBySeries = 9, kUnlockedByDriving9 = 10;

struct CreditItem {
    int32_t start, end;  // frames of the ending in which it is shown
};
constexpr CreditItem kCredits[kEndingCredits] = {{0, kEndingCreditEnd}};

void UnlockWithFanfare(int machine) {
    // A machine that is already unlocked gets no second fanfare.
    if (!g_optionData || g_optionData->IsUnlocked(machine)) return;
    g_optionData->Unlock(machine);
    PlayEffectOverMute(kUnlockEffect);
}

}  // namespace

void ClearSeries() {
    g_gameState.seriesRaceIndex = 0;
    for (int32_t& points : g_gameState.seriesPoints) points = 0;
}

int32_t SeriesCourse(int32_t raceIndex) {
    return kSeriesCourses[raceIndex >= 0 && raceIndex < kSeriesRaceCount ? raceIndex : 0];
}

int32_t SeriesPointsOfPosition(int32_t position) {
    return position >= 0 && position < kSeriesRacers ? kPointsByPosition[position] : 0;
}

// Adds to the running totals, so it must run once per race; a second call would count the same
// positions again.
void AwardSeriesPoints() {
    for (int i = 0; i < kSeriesRacers; ++i)
        g_gameState.seriesPoints[i] += SeriesPointsOfPosition(g_gameState.racers[i].car.racePosition);
}

// Totals of 10, 6, 6 and 3 with the rest at 0 give ranks 0, 1, 1, 3 and then 4 for the others: a
// tie leaves a gap after it.
void RankSeriesStandings(int32_t ranks[kSeriesRacers]) {
    for (int i = 0; i < kSeriesRacers; ++i) {
        ranks[i] = 0;
        for (int j = 0; j < kSeriesRacers; ++j)
            if (g_gameState.seriesPoints[j] > g_gameState.seriesPoints[i]) ++ranks[i];
    }
}

void StoreSeriesResult() {
    int32_t ranks[kSeriesRacers];
    RankSeriesStandings(ranks);
    g_gameState.playerStanding = ranks[0];
    g_gameState.seriesResultRace = g_gameState.seriesRaceIndex;
}

void StartSeriesEnding() {
    CRaceState& s = g_raceState;
    // A first place shared with another racer still wins the series.
    s.seriesWon = g_gameState.playerStanding == 0 ? 1 : 0;
    s.endingFrame = 0;
    // White with zero alpha, so the credit starts invisible and fades in.
    for (uint32_t& colour : s.creditAlpha) colour = 0x00FFFFFF;
}

void UpdateSeriesEnding() {
    CRaceState& s = g_raceState;
    for (int i = 0; i < kEndingCredits; ++i) {
        // The end is exclusive: the credit rises through frame 2571 and starts to fade at 2572.
        const bool shown = s.endingFrame >= kCredits[i].start && s.endingFrame < kCredits[i].end;
        StepColorAlpha(s.creditAlpha[i], shown ? 4 : -4);
    }
    // Tested for equality so that the music fade is requested once, while the picture's fade below
    // steps on every later frame.
    if (s.endingFrame == kEndingCreditEnd) FadeOutMusic(kMusicFadeMs);
    if (s.endingFrame > kEndingCreditEnd) StepColorAlpha(s.hudFade, 2);
    if (s.endingFrame == kEndingUnlockFrame && s.seriesWon) {
        UnlockWithFanfare(kFirstUnlockedBySeries);
        // The second unlock needs the series won while driving machine 9.
        if (g_gameState.machine == kFirstUnlockedBySeries) UnlockWithFanfare(kUnlockedByDriving9);
    }
    if (g_optionData && !g_optionData->IsCourseCleared(g_gameState.machine))
        g_optionData->MarkCourseCleared(g_gameState.machine);
    // Tested before the increment, so the scene ends on the step that sees frame 2701.
    if (s.endingFrame > kEndingLastFrame) EndRaceScene(kSceneTitleMenu);
    ++s.endingFrame;
}

void DrawSeriesEndingOverlay() {
    const CRaceState& s = g_raceState;
    const float w = static_cast<float>(g_screenWidth), h = static_cast<float>(g_screenHeight);
    DrawLetterbox();
    const int title = s.seriesWon ? kEndingTitleWon : kEndingTitleLost;
    // On a 640x480 screen the title is centred at x = 320 - 128 = 192, with y = 40 - 8 = 32.
    QueueSprite(MakeTextureHandle(kHudPack, title), w / 2 - kTitleWidth / 2, h / 12 - 8, 1, 1, 0,
                0, 0, 0xFFFFFFFF);
    for (int i = 0; i < kEndingCredits; ++i)
        QueueSprite(MakeTextureHandle(kHudPack, kEndingCredit), (w - kCreditWidth) / 2,
                    11 * h / 12 - 8, 1, 1, 0, 0, 0, s.creditAlpha[i]);
    FillScreen(s.hudFade);
}

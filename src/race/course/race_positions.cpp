/*
 * Orders the eight racers and writes the result into their car states. SetStartingPositions gives
 * a grid order from the slot index alone, while RankRacers folds finish, laps and section into one
 * integer score and breaks ties by distance. A finished car's score is built from its stored
 * racePosition, so that field has to survive from one call to the next.
 */
#include "race/course/race_positions.h"

#include <cstdint>

#include "app/game_state.h"
#include "net/race/race_session.h"

namespace {

constexpr int kRacers = 8;
constexpr int32_t kFinishedScore = 102400;
constexpr int32_t kLapScore = 1024;

bool IsNetworkRace() {
    return g_gameState.raceKind == 2 || g_gameState.raceKind == 3;
}

// In a network race only the racers of occupied session slots take part.
bool Takes(int i) {
    return !IsNetworkRace() || (g_raceSession && g_raceSession->GetSlot(i).used != 0);
}

}  // namespace

void SetStartingPositions() {
    int n = kRacers;
    if (IsNetworkRace()) {
        n = 0;
        for (int i = 0; i < kRacers; ++i) n += Takes(i);
    }
    for (int i = 0; i < kRacers; ++i) {
        // With three participants, racers 0, 1 and 2 get 2, 1 and 0; higher indices would go
        // negative and are held at 0.
        const int position = n - 1 - i;
        g_gameState.racers[i].car.racePosition = position > 0 ? position : 0;
    }
}

void RankRacers() {
    int32_t score[kRacers] = {};
    for (int i = 0; i < kRacers; ++i) {
        if (!Takes(i)) continue;
        const CCarState& car = g_gameState.racers[i].car;
        // Not yet on the route: no order can be told this step.
        if (car.currentSection < 0) return;
        // Place 0 adds 819200 and place 1 adds 716800; the gap is worth 100 laps, so progress
        // cannot overturn a finish.
        if (car.finishedLatched) score[i] = (8 - car.racePosition) * kFinishedScore;
        // Worth a whole lap, so a car past the start outranks one on a high section still before
        // it.
        if (car.startPassed) score[i] += kLapScore;
        score[i] += car.laps * kLapScore + car.currentSection;
    }
    int rank[kRacers];
    for (int i = 0; i < kRacers; ++i) {
        const float distance = g_gameState.racers[i].car.nextSectionDistance;
        rank[i] = 0;
        for (int j = 0; j < kRacers; ++j) {
            if (j == i) continue;
            const float other = g_gameState.racers[j].car.nextSectionDistance;
            // Counts the racers ahead of i; the index settles exact ties, so no two share a rank.
            rank[i] += score[j] > score[i] ||
                       (score[j] == score[i] && (other < distance || (other == distance && j < i)));
        }
    }
    for (int i = 0; i < kRacers; ++i) {
        CCarState& car = g_gameState.racers[i].car;
        car.racePosition = rank[i];
        // Latched only after ranking: the finishing step is still ranked by progress, and that
        // place is then kept.
        if (car.finished) car.finishedLatched = 1;
    }
    const int player = g_gameState.playerRacer;
    if (player < 0 || player >= kRacers) return;
    const int32_t playerPosition = g_gameState.racers[player].car.racePosition;
    for (int i = 0; i < kRacers; ++i) {
        if (i == player) continue;
        CCarState& car = g_gameState.racers[i].car;
        // With the player at 2, ranks 0, 1 and 3 become standings 0, 1 and 2.
        car.standing = rank[i] - (car.racePosition > playerPosition ? 1 : 0);
    }
}

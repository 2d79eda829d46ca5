// The game's one random generator: 0..32767, seeded once at start-up. Replays and races
// depend on its sequence, so it is ours rather than the C library's.
#pragma once

#include <cstdint>

constexpr int kGameRandMax = 32767;

void GameSrand(uint32_t seed);
// The seed a test's VLMR_TEST_SEED text names (a whole number up to 4294967295), or `clock`
// without the switch or with any other text.
uint32_t StartSeed(const char* switchText, uint32_t clock);
int GameRand();
// A fresh draw scaled to 0..1.
float UniformDraw();

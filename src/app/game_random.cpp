#include "app/game_random.h"

namespace {
uint32_t g_randState = 1;
}

void GameSrand(uint32_t seed) { g_randState = seed; }

int GameRand() {
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7FFFu);
}

float UniformDraw() { return static_cast<float>(GameRand()) / static_cast<float>(kGameRandMax); }

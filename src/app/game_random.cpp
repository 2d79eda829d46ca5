/*
 * Steps one shared 32-bit state, so each GameRand or UniformDraw call shifts all later draws.
 */
#include "app/game_random.h"

#include <cerrno>
#include <cstdlib>

namespace {
uint32_t g_randState = 1;
}

void GameSrand(uint32_t seed) { g_randState = seed; }

// The first character must be a digit because strtoull would also take spaces or a sign; "12x"
// fails at its end.
uint32_t StartSeed(const char* switchText, uint32_t clock) {
    if (!switchText || *switchText < '0' || *switchText > '9') return clock;
    char* end = nullptr;
    errno = 0;
    const unsigned long long seed = std::strtoull(switchText, &end, 10);
    if (errno != 0 || *end != '\0' || seed > UINT32_MAX) return clock;
    return static_cast<uint32_t>(seed);
}

int GameRand() {
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7FFFu);
}

float UniformDraw() { return static_cast<float>(GameRand()) / static_cast<float>(kGameRandMax); }

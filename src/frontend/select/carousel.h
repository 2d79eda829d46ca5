// What the select screens and the car showcase share: wrapping a carousel index, the intro
// title whose letters grow in one by one, the background pair tiled across wide screens, and
// the machines' light, packs and name pictures.
#pragma once

#include <cstdint>

#include "packs/texture_manager.h"

// index reduced into 0..count - 1; 0 for an empty carousel.
int32_t WrapIndex(int32_t index, int32_t count);

struct IntroLetter {
    int32_t member;  // texture pack 2
    float offset;    // from the title's left end
    int32_t start;   // the intro step after which it shows
};

// Each letter grows to full height in 10 steps once the counter passes its start.
template <int N>
void DrawIntroLetters(const IntroLetter (&letters)[N], int32_t counter, float left) {
    DrawIntroLetters(letters, N, counter, left);
}
void DrawIntroLetters(const IntroLetter* letters, int count, int32_t counter, float left);

// The left picture at 0, the strip at 512 and again from 640 on as far as the screen reaches.
void DrawSelectBackground(TextureHandle left, TextureHandle strip, uint32_t colour);

// A machine's name picture in texture pack 2 (machines 11 to 14 show machine 0's).
TextureHandle MachineNamePicture(int32_t machine);
// The light of the machine screens: course 0's first colours from the upper left.
void SetMachineSceneLight();
// The packs the machine screens restore at their init, and the pit bays and floor spots loaded
// when missing, with the meshes of every machine in the list.
void PrepareMachinePacks(const int32_t* machines, int32_t count);

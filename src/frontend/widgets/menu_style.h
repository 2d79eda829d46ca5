// What every front-end screen shares: text colours and spacing, and the menu sounds.
#pragma once

#include <cstdint>

// Alpha 0: the text widgets fade the alpha in from these.
constexpr uint32_t kMenuTextColour = 0x00F09013u;
constexpr uint32_t kMenuLeaveTextColour = 0x0000FF00u;
constexpr float kMenuTextSpacing = -12.0f;

// A white picture with alpha 0, where every picture fade starts.
constexpr uint32_t kClearWhite = 0x00FFFFFFu;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

enum MenuSound : int {
    kSoundValueChange = 3,
    kSoundCarouselMove = 13,
    kSoundDecide = 20,
    kSoundCursorMove = 33,
    kSoundBack = 78,
    kSoundCancel = 101,
};

// The first streamed track: the logo starts it, the title menu keeps it playing.
constexpr int kTitleMusic = 113;
// The option menus of both families play it.
constexpr int kOptionMenuMusic = 133;
// Music start offset of a ramp up from silence.
constexpr int kMusicFromSilence = -9600;

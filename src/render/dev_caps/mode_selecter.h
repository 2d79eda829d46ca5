// Chooses the display and depth formats of the full-screen device for the screen size: the
// candidates of that size, most preferred formats first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/dev_caps/dev_caps.h"

struct ModeCandidate {
    uint32_t width, height, refreshRate;
    uint32_t displayFormat, depthFormat;
    bool operator==(const ModeCandidate&) const = default;
};

// Preference tables, most preferred first.
extern const std::vector<platform::gfx::Format> kDisplayFormatPreference;
extern const std::vector<platform::gfx::Format> kDepthFormatPreference;

// True when a goes before b: by display-format preference, then depth-format preference.
bool CompareModeCandidates(const ModeCandidate& a, const ModeCandidate& b);

class CModeSelecter : public CDevCaps {
public:
    using CDevCaps::CDevCaps;
    ~CModeSelecter() override;

    // The candidates for g_screenWidth × g_screenHeight; throws what EnumDisplayModes throws.
    void Select();
    std::string Dump() const;
    // Empty when the adapter cannot show the screen size.
    const std::vector<ModeCandidate>& Candidates() const { return candidates_; }

private:
    std::vector<ModeCandidate> candidates_;
};

/*
 * Turns the adapter's display modes into a ranked list of device settings. Select has the base
 * class enumerate the modes, pairs each one of exactly the screen's size with each of its depth
 * formats, and sorts the pairs by the two preference tables, so the front entry is the first
 * choice.
 */
#include "render/dev_caps/mode_selecter.h"

#include <algorithm>
#include <sstream>

#include "app/game_state.h"

using namespace platform::gfx;

const std::vector<Format> kDisplayFormatPreference = {
    kFmtA8R8G8B8, kFmtX8R8G8B8, kFmtA2B10G10R10, kFmtR5G6B5, kFmtX1R5G5B5, kFmtA1R5G5B5};
const std::vector<Format> kDepthFormatPreference = {
    kFmtD32, kFmtD24X8, kFmtD24S8, kFmtD24X4S4, kFmtD16, kFmtD16Lockable, kFmtD15S1};

namespace {

// A format's place in its table; one past the end when it is not listed.
size_t PreferenceIndex(const std::vector<Format>& table, uint32_t format) {
    return std::find(table.begin(), table.end(), Format(format)) - table.begin();
}

}  // namespace

bool CompareModeCandidates(const ModeCandidate& a, const ModeCandidate& b) {
    size_t displayA = PreferenceIndex(kDisplayFormatPreference, a.displayFormat);
    size_t displayB = PreferenceIndex(kDisplayFormatPreference, b.displayFormat);
    // The display format decides first: X8R8G8B8 with D16 (places 1 and 4) goes before R5G6B5 with
    // D32 (places 3 and 0). An unlisted format gets the table's size as its place and so sorts
    // last.
    if (displayA != displayB) return displayA < displayB;
    return PreferenceIndex(kDepthFormatPreference, a.depthFormat) <
           PreferenceIndex(kDepthFormatPreference, b.depthFormat);
}

CModeSelecter::~CModeSelecter() { candidates_.clear(); }

void CModeSelecter::Select() {
    EnumDisplayModes(kDisplayFormatPreference, kDepthFormatPreference);
    candidates_.clear();
    for (const DisplayModeEntry& entry : modes_) {
        const DisplayMode& m = entry.mode;
        if (int64_t(m.width) != g_screenWidth || int64_t(m.height) != g_screenHeight) continue;
        for (Format depth : entry.depthFormats)
            candidates_.push_back({m.width, m.height, m.refreshRate, m.format, depth});
    }
    // Pairs that differ only in refresh rate compare equal, so the stable sort keeps them in the
    // order in which the modes were enumerated.
    std::stable_sort(candidates_.begin(), candidates_.end(), CompareModeCandidates);
}

std::string CModeSelecter::Dump() const {
    std::ostringstream out;
    out << CDevCaps::Dump() << "<Display Mode Selecter List>\n";
    for (const ModeCandidate& c : candidates_)
        out << "   (" << c.width << ", " << c.height << ") " << c.refreshRate
            << "Hz Depth : " << c.displayFormat << ", " << c.depthFormat << "\n";
    return out.str();
}

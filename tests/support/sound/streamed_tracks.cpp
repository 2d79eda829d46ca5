/*
 * Renders a streamed track from its start into a buffer, and finds where a buffer's opening
 * silence ends.
 */
#include "support/sound/streamed_tracks.h"

#include <gtest/gtest.h>

#include "support/sound/offline_streamed_track.h"

namespace testing_support {

std::vector<int16_t> RenderStreamedTrack(int row, size_t frames) {
    OfflineStreamedTrack track(row);
    EXPECT_TRUE(track.Playing()) << "streamed track " << row;
    std::vector<int16_t> out(2 * frames);
    track.Render(out.data(), frames);
    return out;
}

size_t FirstSound(const std::vector<int16_t>& stereo) {
    size_t i = 0;
    while (i < stereo.size() && stereo[i] == 0) ++i;
    // Rounds down to the frame's first sample: index 7 gives 6. An all-silent buffer of whole
    // frames gives its size.
    return i / 2 * 2;
}

}  // namespace testing_support

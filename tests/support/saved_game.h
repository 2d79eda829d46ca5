// A "save.dat" made by the game's own writer, for the real program to start from.
#pragma once

#include <string>

namespace testing_support {

// The default records, button map and options, but the BGM volume 0 (the streamed tracks,
// which it does not reach, need VLMR_TEST_SILENT_STREAMS=1 as well) and the screen size chosen.
// False when it could not be written.
bool WriteSilentSave(const std::string& folder, int resolution = 0);

}  // namespace testing_support

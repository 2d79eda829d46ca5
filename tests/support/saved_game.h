// A "save.dat" made by the game's own writer, for the real program to start from.
#pragma once

#include <string>

namespace testing_support {

// The default records, button map and options, but the music silent (so that the effects
// can be heard alone) and the screen size chosen. False when it could not be written.
bool WriteSilentSave(const std::string& folder, int resolution = 0);

}  // namespace testing_support

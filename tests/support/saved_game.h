// A "save.dat" made by the game's own writer, for the real program to start from.
#pragma once

#include <functional>
#include <string>

namespace testing_support {

// The default records, button map and options, but the music silent (so that the effects
// can be heard alone) and the screen size chosen; change, when given, alters the game state
// before it is saved. False when it could not be written.
bool WriteSilentSave(const std::string& folder, int resolution = 0,
                     const std::function<void()>& change = {});

}  // namespace testing_support

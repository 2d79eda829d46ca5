// A "save.dat" made by the game's own writer, for the real program to start from.
#pragma once

#include <functional>
#include <string>

class COptionData;

namespace testing_support {

// The default records, button map and options, but the BGM volume 0 (the streamed tracks,
// which it does not reach, need VLMR_TEST_SILENT_STREAMS=1 as well) and the screen size chosen;
// change, when given, alters the game state before it is saved. False when it could not be
// written.
bool WriteSilentSave(const std::string& folder, int resolution = 0,
                     const std::function<void()>& change = {});

// The folder's "save.dat" read by the game's own loader into the game state and options;
// false when there is no usable save.
bool ReadSave(const std::string& folder);

// The options as a save from before the machine was won keeps them: its unlock flag clear.
void LockMachine(COptionData& options, int machine);

}  // namespace testing_support

// "save.dat" in the working folder: read once at start-up, written at every race exit and at
// shutdown.
#pragma once

// Replaces "save.dat" whole; false (and a line on stderr) when it could not be written.
bool SaveGame();
// Reads "effectOptionEx.ini" first, then "save.dat" into the game state. False, with the
// game state untouched, when there is no usable save; a damaged one is kept beside the ones
// kept before ("save.dat.bad", then "save.dat.bad.2" to "save.dat.bad.5") so that the next
// save cannot destroy it.
bool LoadGame();

// "save.dat" in the working folder: read once at start-up, written at every race exit and at
// shutdown.
#pragma once

// Replaces "save.dat" whole; false (and a message box) when it could not be written, and false
// at once when the last LoadGame held saves back.
bool SaveGame();
// Reads "effectOptionEx.ini" first, then "save.dat" into the game state. False, with the
// game state untouched, when there is no usable save; a damaged one is kept beside the ones
// kept before ("save.dat.bad", then "save.dat.bad.2" to "save.dat.bad.5") so that the next
// save cannot destroy it. A save that does not open for any reason but its absence, or a
// damaged one that could not be kept, stays where it is: a message box says so, and SaveGame
// writes nothing over it until the next LoadGame.
bool LoadGame();

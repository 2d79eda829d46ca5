// The save file "save.dat" (stand-in: nothing is saved yet).
#pragma once

bool SaveGame();
bool LoadGame();
// "/gc": writes the running program's checksum to "tmp.bin".
bool WriteProgramCrcFile();

/*
 * Touches no file: both writers return true and loading returns false.
 */
#include "save_file.h"

bool SaveGame() { return true; }
bool LoadGame() { return false; }
bool WriteProgramCrcFile() { return true; }

// VLMR_TEST_FRAME_DUMP=folder: chosen frames are also written to the folder as PNG files, so
// tests can look at what a player saw. Without the switch nothing is written.
#pragma once

// Whether the switch is on.
bool FrameDumpWanted();
// Writes the back buffer now as folder/name.png.
void DumpBackBuffer(const char* name);
// The next rendered frame is written as folder/name.png (a later request replaces it).
void RequestFrameDump(const char* name);
// Called by the frame render before it presents.
void DumpRequestedFrame();

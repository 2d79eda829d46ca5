// The other applications' window placements around the switch to full screen and back.
// A full-screen-desktop window moves no other window, so on this platform there is nothing to
// record or put back.
#pragma once

inline void SaveWindowPlacements() {}
inline void RestoreWindowPlacements() {}

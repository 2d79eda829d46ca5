// Smoke trails (stand-in).
#pragma once

class CSmokeManager {
public:
    void UpdateAll();
    // A trail slot 0..31 with the preset, or -1 when none is free.
    int Spawn(int preset);
};

CSmokeManager& GetSmokeManager();

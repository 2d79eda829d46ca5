// Smoke trails (stand-in).
#pragma once

class CSmokeManager {
public:
    void UpdateAll();
};

CSmokeManager& GetSmokeManager();

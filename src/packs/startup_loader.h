// Loads the machine packs every scene needs, advancing the loading screen.
#pragma once

class CStartupLoader {
public:
    // dots and lit are the loading screen's dot count and lit-dot count; lit advances.
    bool OpenArchives(int& dots, int& lit);
};

extern CStartupLoader* g_startupLoader;

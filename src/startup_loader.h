// Loads the model packs every scene needs, advancing the loading screen.
#pragma once

class CStartupLoader {
public:
    bool OpenArchives(int& dots, int& lit);
};

extern CStartupLoader* g_startupLoader;

// Bitmap font groups (stand-in).
#pragma once

class CFontGroupManager {
public:
    // Negative on failure.
    int Init(int groupCount);
    void Destroy();
    void Render();
};

extern CFontGroupManager* g_fontGroups;
extern CFontGroupManager* g_mirrorFontGroups;

bool CreateStandardFontGroups();
void ReleaseStandardFontGroups();

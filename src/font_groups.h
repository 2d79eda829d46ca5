// Bitmap font groups (stand-in).
#pragma once

class CFontGroupManager {
public:
    // Negative on failure.
    int Init(int groupCount);
    void Destroy();
};

extern CFontGroupManager* g_fontGroups;
extern CFontGroupManager* g_mirrorFontGroups;

bool CreateStandardFontGroups();
void ReleaseStandardFontGroups();

// The screen-effects object: glare, motion blur and the rear-view mirror (stand-in: it is
// never made yet, so g_exRender stays null and every caller skips it).
#pragma once

class CExRender {
public:
    void EnableGlare() {}
    void DisableGlare() {}
    void EnableMotionBlur() {}
    void DisableMotionBlur() {}
    void EnableMirror() {}
    void DisableMirror() {}
    bool IsMirrorEnabled() const { return false; }
    void ShowMirror() {}
    void HideMirror() {}
    bool IsMirrorShown() const { return false; }
    void RenderMirror() {}
    void SetGlareLevel(int) {}
    void RenderGlare() {}
    bool IsGlareReady() const { return false; }
    void SetGlareReady() {}
    void ClearGlareReady() {}
    void BeginBlurCapture() {}
    void RenderMotionBlur() {}
    void ReleaseAll() {}
};

extern CExRender* g_exRender;

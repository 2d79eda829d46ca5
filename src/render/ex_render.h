// The screen-effects object: glare, motion blur and the rear-view mirror (stand-in: it is
// never made yet, so g_exRender stays null and every caller skips it).
#pragma once

#include "platform/gfx/gfx_types.h"

class CExRender {
public:
    const platform::gfx::Viewport& MirrorViewport() const { return mirrorViewport_; }
    const platform::gfx::Matrix& MirrorProjection() const { return mirrorProjection_; }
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

private:
    platform::gfx::Viewport mirrorViewport_;
    platform::gfx::Matrix mirrorProjection_;
};

extern CExRender* g_exRender;

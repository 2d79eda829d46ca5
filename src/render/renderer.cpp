#include "render/renderer.h"

#include "effect_options.h"
#include "option_data.h"
#include "render/ex_render.h"

CExRender* g_exRender = nullptr;

int InitRender(platform::WindowHandle) { return 0; }
void ShutdownRender() {}

void ApplyEffectOptions() {
    if (!g_exRender) return;
    const CEffectOptionEx& options = GetEffectOptionEx();
    if (g_optionData->HasEffect(kEffectGlare) && options.glare != 1)
        g_exRender->EnableGlare();
    else
        g_exRender->DisableGlare();
    if (g_optionData->HasEffect(kEffectMotionBlur) && options.blur != 1)
        g_exRender->EnableMotionBlur();
    else
        g_exRender->DisableMotionBlur();
}

void ApplyLightPower() {
    if (g_exRender) g_exRender->SetGlareLevel(g_optionData->GetLightPower());
}

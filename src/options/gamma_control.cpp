#include "options/gamma_control.h"

CGammaControl* g_gammaControl = nullptr;

bool CGammaControl::Init() { return true; }
void CGammaControl::SetBrightness(int) {}

void SetBrightnessLevel(int level) {
    if (g_gammaControl) g_gammaControl->SetBrightness(level);
}
bool CGammaControl::Flash(int) { return false; }
void CGammaControl::Reapply() {}

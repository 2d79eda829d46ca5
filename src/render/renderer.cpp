/*
 * Brings up full-screen Direct3D and takes it down again, and owns the global device and the
 * optional screen-effects object. InitRender chooses a mode, reads the capabilities, creates the
 * device, sets the starting states and only then builds what depends on them: effect, smoke and
 * light. g_exRender may stay null on a working start, so the functions that use it test it first.
 * Option changes reach it through ApplyEffectOptions and ApplyLightPower.
 */
#include "render/renderer.h"

#include <cstdio>
#include <new>

#include "app/app_frame.h"
#include "app/game_state.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "packs/resource_device.h"
#include "platform/window/cursor.h"
#include "race/effects/smoke_trails.h"
#include "render/dev_caps/dx_error.h"
#include "render/dev_caps/file_log_stream.h"
#include "render/dev_caps/mode_selecter.h"
#include "render/draw_queues.h"
#include "render/effect_setup.h"
#include "render/ex_render.h"
#include "render/fog_state.h"
#include "render/window_placements.h"

using namespace platform::gfx;

Device* g_d3dDevice = nullptr;
// Exists only when the machine can run the effects and the performance level is 0.
CExRender* g_exRender = nullptr;

namespace {

// The texts of the set-up's failures, in CP932.
constexpr char kDeviceInfoFailed[] =
    "\x83\x66\x83\x6f\x83\x43\x83\x58\x8f\xee\x95\xf1\x82\xcc\x8e\xe6\x93\xbe\x82\xc9\x8e\xb8"
    "\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
// This text goes to the log; the longer one below goes into the message box.
constexpr char kBadResolution[] =
    "\x8e\x67\x97\x70\x82\xc5\x82\xab\x82\xc8\x82\xa2\x89\xf0\x91\x9c\x93\x78\x82\xaa\x90\xdd"
    "\x92\xe8\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
constexpr char kBadResolutionBox[] =
    "\x8e\x67\x97\x70\x82\xc5\x82\xab\x82\xc8\x82\xa2\x89\xf0\x91\x9c\x93\x78\x82\xaa\x90\xdd"
    "\x92\xe8\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42\x0a\x83\x66\x83\x74\x83"
    "\x48\x83\x8b\x83\x67\x90\xdd\x92\xe8\x82\xc9\x96\xdf\x82\xb5\x82\xdc\x82\xb7\x81\x42";
constexpr char kDirect3DFailed[] =
    "Direct3D \x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5"
    "\x82\xbd";
constexpr char kDirect3DFailedBox[] =
    "Direct3D \x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5"
    "\x82\xbd\x81\x42";
constexpr char kEffectFailedBox[] =
    "effect\x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82"
    "\xbd\x81\x42";

constexpr char kExRenderFailedBox[] =
    "EX Render \x83\x4e\x83\x89\x83\x58\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73"
    "\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42";

PresentParameters g_presentParameters;
// Read before the device switches to full screen, so that its format still describes the desktop.
DisplayMode g_desktopMode;
Format g_displayFormat = kFmtUnknown;
// Shared with GetDepthFormat, so that the mirror's depth surface matches the automatic one.
Format g_depthFormat = kFmtUnknown;

void ShowError(const char* text, const char* caption) {
    platform::ShowMessageBox(nullptr, text, caption, platform::kMbOk | platform::kMbIconError);
}

// Chooses the mode for the screen size; false after the box and the log line.
bool SelectMode(CFileLogStream& log) {
    CModeSelecter selecter(g_d3d, 0, kDevTypeHal, false, "selecter hal");
    // A failed query arrives here as a CDXError. It is reported to stderr, the log and a box, and
    // does not leave this function.
    try {
        selecter.Select();
        log << selecter.Dump();
    } catch (const CDXError& error) {
        std::fprintf(stderr, "%s(%d): %s\n", error.file, error.line, error.message);
        log << kDeviceInfoFailed << " (" << error.file << "(" << error.line << "), "
            << ResultName(error.hr) << ", \"" << error.message << "\")\n";
        ShowError(kDeviceInfoFailed, "Error");
        return false;
    }
    if (selecter.Candidates().empty()) {
        // Puts the resolution option back to entry 0, but this start still fails.
        g_optionData->SetResolution(0);
        log << kBadResolution << "\n";
        ShowError(kBadResolutionBox, "Error");
        return false;
    }
    // The selecter's own order decides: the first candidate is taken without further comparison.
    const ModeCandidate& chosen = selecter.Candidates().front();
    g_displayFormat = static_cast<Format>(chosen.displayFormat);
    g_depthFormat = static_cast<Format>(chosen.depthFormat);
    return true;
}

// Effects need pixel shaders 1.1; without them EFFECT is held at QUALITY at most.
void ReadEffectsCapability() {
    Caps caps;
    g_d3d->GetDeviceCaps(0, kDevTypeHal, &caps);
    if (caps.pixelShaderVersion < PixelShaderVersion(1, 1)) {
        g_optionData->SetEffectsCapable(0);
        // Lowers a level of 3 or more to 2 and leaves lower ones alone.
        if (g_optionData->GetEffectLevel() > 2) g_optionData->SetEffectLevel(2);
    } else {
        g_optionData->SetEffectsCapable(1);
    }
}

// Uses the formats that SelectMode stored, so it has to run after it.
bool CreateDevice(platform::WindowHandle window, CFileLogStream& log) {
    g_presentParameters = PresentParameters{};
    g_presentParameters.backBufferWidth = static_cast<uint32_t>(g_screenWidth);
    g_presentParameters.backBufferHeight = static_cast<uint32_t>(g_screenHeight);
    g_presentParameters.backBufferFormat = g_displayFormat;
    g_presentParameters.backBufferCount = 1;
    g_presentParameters.swapEffect = kSwapEffectDiscard;
    g_presentParameters.windowed = false;
    // Direct3D creates and binds the depth buffer for the back buffer itself.
    g_presentParameters.enableAutoDepthStencil = true;
    g_presentParameters.autoDepthStencilFormat = g_depthFormat;
    // Has to come before the switch to full screen, which can move or resize windows.
    // ShutdownRender restores the placements.
    SaveWindowPlacements();

    HResult hr = g_d3d->CreateDevice(0, kDevTypeHal, window, kCreateHardwareVertexProcessing,
                                     &g_presentParameters, &g_d3dDevice);
    if (Failed(hr)) {
        // Hardware without vertex processing of its own gets a second try with the work done on
        // the CPU. The failure is reported only if this fails too.
        hr = g_d3d->CreateDevice(0, kDevTypeHal, window, kCreateSoftwareVertexProcessing,
                                 &g_presentParameters, &g_d3dDevice);
        if (Failed(hr)) {
            // Keeps the null tests in ShutdownRender valid.
            g_d3dDevice = nullptr;
            log << kDirect3DFailed << " (" << __FILE__ << "(" << __LINE__ << "), " << ResultName(hr)
                << ")\n";
            ShowError(kDirect3DFailedBox, "VLMR");
            return false;
        }
    }
    return true;
}

void ClearAndPresent() {
    g_d3dDevice->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    g_d3dDevice->Present();
}

Light DirectionalLight(float diffuse, float specular) {
    Light light;
    light.type = kLightDirectional;
    light.diffuse = {diffuse, diffuse, diffuse, 0.0f};
    light.specular = {specular, specular, specular, 0.0f};
    light.ambient = {0.5f, 0.5f, 0.5f, 0.0f};
    // The way the light travels, scaled to length 1: about (0.577, -0.577, 0.577).
    light.direction = Vec3Normalize({1.0f, -1.0f, 1.0f});
    // Direct3D ignores the range of a directional light.
    light.range = 1000.0f;
    return light;
}

// Without the object the game simply has no screen effects.
void CreateScreenEffects() {
    g_exRender = new (std::nothrow) CExRender;
    if (!g_exRender) {
        ShowError(kExRenderFailedBox, "Error");
        return;
    }
    // The object and its resources come first, because both option calls below do nothing while
    // g_exRender is null.
    g_exRender->CreateAll();
    ApplyEffectOptions();
    // The saved LIGHT POWER, read before the object existed, is its glare level from the start.
    ApplyLightPower();
}

void SetLight0(const Light& light) {
    g_d3dDevice->SetLight(0, &light);
    g_d3dDevice->LightEnable(0, true);
}

}  // namespace

// Each step uses results of those before it, so the order is fixed. A failure returns at once
// without undoing the earlier steps.
int InitRender(platform::WindowHandle window) {
    ResetDrawQueues();
    CFileLogStream log("render_err.txt");
    if (!SelectMode(log)) return kFail;
    if (Failed(g_d3d->GetAdapterDisplayMode(0, &g_desktopMode))) return kFail;
    ReadEffectsCapability();
    if (!CreateDevice(window, log)) return kFail;
    SetResourceDevice(g_d3dDevice);
    // ShowCursor changes a counter and returns it, and the cursor is hidden only below zero. From
    // 0 one call is enough; from 2 it takes three.
    while (platform::ShowCursor(false) >= 0) {
    }
    InitRenderStates();
    if (g_optionData->GetEffectsCapable() && g_optionData->GetPerformanceLevel() == 0) {
        // InitEffect must succeed before the screen effects are made, and its failure ends the
        // start. A failed allocation of g_exRender does not.
        if (Failed(InitEffect())) {
            ShowError(kEffectFailedBox, "Error");
            return kFail;
        }
        CreateScreenEffects();
    }
    const CEffectOptionEx& options = GetEffectOptionEx();
    // A boostTail of 1 means off. Other values are passed on less 2, so 2 becomes 0 and 3 becomes
    // 1.
    if (g_optionData->HasHighEffects() && options.boostTail != 1)
        GetSmokeManager().Create(1, options.boostTail - 2);
    else
        GetSmokeManager().Create(0, -1);
    // Without the screen effects the light is stronger, with diffuse 2.0 instead of 1.0 and
    // specular 1.0 instead of 0.8.
    if (g_exRender)
        SetDefaultLightEx();
    else
        SetDefaultLight();
    // Two rounds cover the front buffer and the single back buffer, so the game starts from black.
    for (int i = 0; i < 2; ++i) ClearAndPresent();
    return kOk;
}

void ShutdownRender() {
    // The reverse of the loop in InitRender: raises the counter until the cursor shows.
    while (platform::ShowCursor(true) < 0) {
    }
    GetSmokeManager().Destroy();
    PresentParameters desktop;
    desktop.backBufferWidth = static_cast<uint32_t>(g_screenWidth);
    desktop.backBufferHeight = static_cast<uint32_t>(g_screenHeight);
    desktop.backBufferFormat = g_desktopMode.format;
    desktop.backBufferCount = 1;
    desktop.swapEffect = kSwapEffectDiscard;
    desktop.windowed = true;
    desktop.enableAutoDepthStencil = false;
    if (g_d3dDevice) g_d3dDevice->Reset(&desktop);
    RestoreWindowPlacements();
    if (g_exRender) {
        g_exRender->ReleaseAll();
        delete g_exRender;
        // Turns later calls to ApplyEffectOptions and ApplyLightPower into no-ops.
        g_exRender = nullptr;
    }
    ReleaseEffect();
    // Cleared before the device is released, so the resource code does not keep a dangling
    // pointer.
    SetResourceDevice(nullptr);
    if (g_d3dDevice) g_d3dDevice->Release();
    g_d3dDevice = nullptr;
}

// Sets the baseline that the layer presets change and partly return to, such as alpha blending and
// alpha reference 1.
void InitRenderStates() {
    g_d3dDevice->SetRenderState(kRsLighting, 1);
    g_d3dDevice->SetRenderState(kRsClipping, 1);
    g_d3dDevice->SetRenderState(kRsDitherEnable, 1);
    g_d3dDevice->SetRenderState(kRsCullMode, kCullCw);
    g_d3dDevice->SetRenderState(kRsSpecularEnable, 1);
    ResetFog();
    g_d3dDevice->SetRenderState(kRsAlphaBlendEnable, 1);
    g_d3dDevice->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    g_d3dDevice->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    g_d3dDevice->SetRenderState(kRsAlphaTestEnable, 1);
    g_d3dDevice->SetRenderState(kRsAlphaRef, 1);
    // Together with reference 1 this drops fully transparent pixels, which then write neither
    // colour nor depth.
    g_d3dDevice->SetRenderState(kRsAlphaFunc, kCmpGreaterEqual);
    g_d3dDevice->SetTextureStageState(0, kTssColorOp, kTopModulate);
    // Alpha comes from the first argument alone, so vertex alpha has no effect until a pass
    // selects modulation, as the mirror does.
    g_d3dDevice->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
    g_d3dDevice->SetSamplerState(0, kSampMagFilter, kTexfPoint);
    g_d3dDevice->SetSamplerState(0, kSampMinFilter, kTexfPoint);
    g_d3dDevice->SetSamplerState(0, kSampMipFilter, kTexfPoint);
    // Sampler states are passed as 32-bit integers, so the float goes in as its bit pattern. A
    // bias of -2 picks mip levels two steps more detailed.
    g_d3dDevice->SetSamplerState(0, kSampMipMapLodBias, FloatBits(-2.0f));
    g_d3dDevice->SetSamplerState(0, kSampMaxMipLevel, 0);
}

void SetDefaultLightEx() {
    SetLight0(DirectionalLight(1.0f, 0.8f));
}
void SetDefaultLight() {
    SetLight0(DirectionalLight(2.0f, 1.0f));
}

Format GetDepthFormat() {
    return g_depthFormat;
}

void ApplyEffectOptions() {
    if (!g_exRender) return;
    const CEffectOptionEx& options = GetEffectOptionEx();
    // Glare needs both the effect to be available and its own option to differ from 1. The else
    // branch matters as well, since it switches off what an earlier call enabled. Blur follows the
    // same rule.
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

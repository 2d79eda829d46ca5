// The program's outermost control: start-up in a fixed order behind the loading screen, the
// main loop (window messages first, otherwise one frame of drawing and 1..10 fixed steps),
// and the one shutdown path every exit shares.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/direct3d.h"
#include "platform/window/window.h"

extern platform::WindowHandle g_mainWindow;
extern platform::gfx::Direct3D* g_d3d;

// What one fixed step calls, in order; tests give their own.
struct FixedStepCalls {
    void (*mapControls)();
    void (*clearSparkLines)();
    void (*updateScene)();
    void (*updateSparks)();
    void (*updateCamera)();
    void (*updateSparkView)();
    void (*latchInput)();
};

extern const FixedStepCalls kGameStepCalls;

// Runs g_stepCount steps, reading the count again before each.
void RunFixedSteps(const FixedStepCalls& calls);

// What one frame calls, in order, with the fixed steps between reading the input and the
// closing mark; tests give their own.
struct FrameCalls {
    void (*beginFrame)();
    void (*applyCamera)();
    void (*drawScene)();
    void (*updateSmoke)();
    void (*markDrawn)();
    int (*renderFrame)();
    void (*computeSteps)();
    void (*resetMatrices)();
    void (*readInput)();
    const FixedStepCalls* steps;
    void (*markStepped)();
    void (*endFrame)();
    void (*waitFrame)();
};

extern const FrameCalls kGameFrameCalls;

// One frame: draw, render and present, then the fixed steps and the pacing wait.
// False when rendering failed.
bool RunFrame(const FrameCalls& calls = kGameFrameCalls);

intptr_t MainWndProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                     intptr_t lParam);

// Releases every engine object; runs once, later calls do nothing.
void ShutdownAll();
void ExitApplication();

bool LoadStartupPack(int pack);
void FailModelLoad();

// Start-up, the main loop and shutdown. 0 after a normal quit, 1 when start-up or a frame
// failed.
int RunGame(const std::string& commandLine);

// The render-state preset each draw layer begins and ends with.
#pragma once

#include "platform/gfx/x/maths.h"

// Into the technique table below; 0 draws without the effect.
extern int g_techniqueIndex;
extern const char* const kTechniqueNames[6];
// Set once the unlit-scenery state is applied in this pass; layers 6 to 9 share it.
extern bool g_layer6StateApplied;

// A layer above 18 begins as layer 1 does.
void BeginLayerState(int layer);
void EndLayerState(int layer);
// The environment-mapped layer's texture transform (the machine drawer and the viewer set it).
void SetViewMatrix(const platform::gfx::Matrix& matrix);

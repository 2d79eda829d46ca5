// Drawing one frame: the draw layers in order, each in its own state preset, then the
// batches, sprites and text; presents and empties the layers.
#pragma once

// Always 0.
int RenderFrame();

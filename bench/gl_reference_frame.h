// The race-sized frame drawn straight to OpenGL 3.3 as a careful engine would: static
// buffers, one program for each state set written for it, uniforms set only on change, binds
// only on change. It draws into a back buffer of its own and copies it to the window. For
// the benchmarks only: it shows what the graphics layer's frame costs at best. It has a window
// and GL context of its own, so that the layer's view of its GL state stays true.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "race_sized_frame.h"

namespace race_sized_frame {

class GlReferenceFrame {
public:
    GlReferenceFrame(uint32_t width, uint32_t height, FrameShape shape = kRaceSized);
    ~GlReferenceFrame();
    GlReferenceFrame(const GlReferenceFrame&) = delete;
    GlReferenceFrame& operator=(const GlReferenceFrame&) = delete;
    bool Ready() const { return meshProgram_ && spriteProgram_; }
    // Draws and presents.
    void Draw();
    // The back buffer, ARGB, rows top first.
    std::vector<uint32_t> Pixels();

private:
    uint32_t width_, height_;
    FrameShape shape_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint meshProgram_ = 0, spriteProgram_ = 0;
    GLint worldAt_ = -1, normalMatrixAt_ = -1;
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
    std::vector<GLuint> vertexArrays_, buffers_, textures_;
    GLuint spriteArray_ = 0, spriteBuffer_ = 0;
};

}  // namespace race_sized_frame

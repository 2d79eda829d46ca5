/*
 * Draws the race-sized frame with direct GL calls, in a hidden window and context of its own, as a
 * yardstick for the graphics layer. The constructor uploads all meshes, sprites and textures and
 * sets the uniforms that stay the same; Draw then sends only the matrices of each mesh. Drawing
 * goes to an offscreen framebuffer whose first row is the top of the picture, and Draw ends by
 * copying it upright to the window. Pixels reads that framebuffer, so it returns the last frame
 * drawn. The constructor, Draw and Pixels leave this object's context current, so other GL users
 * must switch back to theirs.
 */
#include "gl_reference_frame.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "race_sized_frame.h"

using namespace platform::gfx;

namespace race_sized_frame {

namespace {

// Rows top first and pixel centres on whole coordinates, as the game's device has them. The
// vertex is placed by the device's own computation, so that both pictures meet on every edge.
constexpr char kMeshVertex[] = R"(#version 330 core
uniform mat4 world, view, normalMatrix, projection;
uniform vec3 toLight;
uniform vec2 viewportSize;
uniform vec2 fogRange;
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 4) in vec2 inTex;
out vec4 diffuse;
out vec3 shine;
out vec2 tex;
out float fogFactor;
invariant gl_Position;
void main() {
    vec3 viewPos = (view * (world * vec4(inPosition, 1.0))).xyz;
    vec4 clip = projection * (view * (world * vec4(inPosition, 1.0)));
    clip.y = -clip.y;
    clip.xy += clip.w / viewportSize;
    clip.z = clip.z * 2.0 - clip.w;
    gl_Position = clip;
    vec3 normal = mat3(normalMatrix) * inNormal;
    float nDotL = dot(normal, toLight);
    vec3 lit = vec3(0.0), specular = vec3(0.0);
    if (nDotL > 0.0) {
        lit = vec3(nDotL);
        vec3 halfway = normalize(normalize(-viewPos) + toLight);
        specular = vec3(pow(max(dot(normal, halfway), 0.0), 16.0));
    }
    diffuse = clamp(vec4(vec3(0.3) + lit, 1.0), 0.0, 1.0);
    shine = clamp(specular, 0.0, 1.0);
    tex = inTex;
    fogFactor = clamp((fogRange.y - length(viewPos)) / (fogRange.y - fogRange.x), 0.0, 1.0);
}
)";

// The highlight is added after the texture is multiplied in, so a dark texel can still shine, and
// fog is mixed in last. A fogFactor of 1 leaves the colour as it is and 0 gives pure fog. Alpha
// comes from the texel alone, so fog does not change how glass blends.
constexpr char kMeshFragment[] = R"(#version 330 core
uniform sampler2D image;
uniform vec3 fogColour;
in vec4 diffuse;
in vec3 shine;
in vec2 tex;
in float fogFactor;
out vec4 fragColor;
void main() {
    vec4 texel = texture(image, tex);
    vec3 rgb = min(clamp(texel.rgb * diffuse.rgb, 0.0, 1.0) + shine, 1.0);
    fragColor = vec4(mix(fogColour, rgb, fogFactor), texel.a);
}
)";

// Positions are in pixels, with whole numbers at pixel centres: at a width of 640, x = 0 becomes
// 0.5 / 640 * 2 - 1 = -0.9984, the centre of the first column. y is not negated, so the top row of
// the picture lands in row 0 of the framebuffer, as it does for the meshes.
constexpr char kSpriteVertex[] = R"(#version 330 core
uniform vec2 viewportSize;
layout(location = 0) in vec4 inPosition;
layout(location = 2) in vec4 inDiffuse;
layout(location = 4) in vec2 inTex;
out vec4 diffuse;
out vec2 tex;
void main() {
    vec2 ndc = (inPosition.xy + 0.5) / viewportSize * 2.0 - 1.0;
    gl_Position = vec4(ndc, inPosition.z * 2.0 - 1.0, 1.0);
    diffuse = inDiffuse;
    tex = inTex;
}
)";

// Only the texel's alpha reaches the blending; the alpha of the vertex colour is ignored.
constexpr char kSpriteFragment[] = R"(#version 330 core
uniform sampler2D image;
in vec4 diffuse;
in vec2 tex;
out vec4 fragColor;
void main() {
    vec4 texel = texture(image, tex);
    fragColor = vec4(clamp(texel.rgb * diffuse.rgb, 0.0, 1.0), texel.a);
}
)";

// Gives 0 on failure, after printing the link log. A shader that did not compile also makes the
// link fail, so the one check of the link status covers both stages.
GLuint Program(const char* vertex, const char* fragment) {
    GLuint program = glCreateProgram();
    for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // This only marks the shader for deletion: GL keeps it while it is attached to the
        // program.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked) return program;
    char log[1024];
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "reference: %s\n", log);
    glDeleteProgram(program);
    return 0;
}

// Leaves the buffer bound, and callers rely on it: glVertexAttribPointer takes the bound array
// buffer, and the bound vertex array records the index buffer. Bind the vertex array before
// calling this.
void Upload(GLenum target, GLuint buffer, size_t bytes, const void* data) {
    glBindBuffer(target, buffer);
    glBufferData(target, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
}

// Splits a packed colour into red, green and blue from 0 to 1 and drops the alpha: 0xFFFF8000
// gives 1, 0.502, 0.
void Colour(uint32_t argb, float out[3]) {
    out[0] = float((argb >> 16) & 0xFF) / 255;
    out[1] = float((argb >> 8) & 0xFF) / 255;
    out[2] = float(argb & 0xFF) / 255;
}

}  // namespace

GlReferenceFrame::GlReferenceFrame(uint32_t width, uint32_t height, FrameShape shape)
    : width_(width), height_(height), shape_(shape) {
    window_ = SDL_CreateWindow("reference", 0, 0, int(width), int(height),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // Creating a context also makes it current, so all GL calls below go to it and no longer to
    // the caller's context.
    if (window_) context_ = SDL_GL_CreateContext(window_);
    if (!context_) return;
    // Swaps must not wait for the display's refresh, or the frame rate would be capped by it.
    SDL_GL_SetSwapInterval(0);
    meshProgram_ = Program(kMeshVertex, kMeshFragment);
    spriteProgram_ = Program(kSpriteVertex, kSpriteFragment);
    if (!Ready()) return;
    const Matrix view = View(), projection = Projection(width, height);
    // Negated to point towards the light and turned into view space, where the vertex shader has
    // its normals. It has unit length because the shader uses the dot product directly as
    // brightness.
    const Vector3 toLight = Vec3Normalize(Vec3TransformNormal(kLightDirection * -1.0f, view));
    float fogColour[3];
    Colour(kFogColour, fogColour);
    glUseProgram(meshProgram_);
    // The locations of world and normalMatrix are kept because Draw sets them for each mesh; the
    // other uniforms are set once here.
    worldAt_ = glGetUniformLocation(meshProgram_, "world");
    // The matrices are made for row vectors. Passing them untransposed makes GL read each row as a
    // column, which is why the shader multiplies in the reverse order, view * (world * position).
    glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "view"), 1, GL_FALSE, &view.m[0][0]);
    normalMatrixAt_ = glGetUniformLocation(meshProgram_, "normalMatrix");
    glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "projection"), 1, GL_FALSE, &projection.m[0][0]);
    glUniform3f(glGetUniformLocation(meshProgram_, "toLight"), toLight.x, toLight.y, toLight.z);
    glUniform2f(glGetUniformLocation(meshProgram_, "viewportSize"), float(width), float(height));
    glUniform2f(glGetUniformLocation(meshProgram_, "fogRange"), kFogStart, kFogEnd);
    glUniform3fv(glGetUniformLocation(meshProgram_, "fogColour"), 1, fogColour);
    glUseProgram(spriteProgram_);
    // Uniforms belong to one program, so the sprite program needs its own copy of the size.
    glUniform2f(glGetUniformLocation(spriteProgram_, "viewportSize"), float(width), float(height));

    const std::vector<uint16_t> indices = RingIndices(shape.trianglesPerMesh);
    for (int m = 0; m < kMeshes; ++m) {
        const std::vector<Vertex> vertices = RingVertices(m, shape.trianglesPerMesh);
        GLuint vertexArray = 0, pair[2];
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(2, pair);
        // Must be bound before the uploads, so that the index buffer and the attribute layout are
        // recorded in this mesh's vertex array.
        glBindVertexArray(vertexArray);
        Upload(GL_ARRAY_BUFFER, pair[0], vertices.size() * sizeof(Vertex), vertices.data());
        Upload(GL_ELEMENT_ARRAY_BUFFER, pair[1], indices.size() * 2, indices.data());
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glEnableVertexAttribArray(1);
        // The attribute numbers match the shader's layout locations. The normal starts after three
        // floats, at byte 12, and the texture coordinates after six, at byte 24.
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));
        vertexArrays_.push_back(vertexArray);
        buffers_.insert(buffers_.end(), pair, pair + 2);
    }
    // Every sprite in one static buffer: they do not move.
    std::vector<ScreenVertex> sprites(size_t(kSprites) * 4);
    // Sprite s takes vertices s * 4 to s * 4 + 3, the range that Draw uses for it.
    for (int s = 0; s < kSprites; ++s) SpriteQuad(s, width, &sprites[size_t(s) * 4]);
    glGenVertexArrays(1, &spriteArray_);
    glGenBuffers(1, &spriteBuffer_);
    glBindVertexArray(spriteArray_);
    Upload(GL_ARRAY_BUFFER, spriteBuffer_, sprites.size() * sizeof(ScreenVertex), sprites.data());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex), nullptr);
    glEnableVertexAttribArray(2);
    // GL_BGRA swaps the bytes of a packed ARGB colour, which lie blue first in little-endian
    // memory, into red, green, blue, alpha. Normalising turns 255 into 1.0.
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ScreenVertex), reinterpret_cast<void*>(16));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex), reinterpret_cast<void*>(20));
    glBindVertexArray(0);

    for (int t = 0; t < kTextures; ++t) {
        const std::vector<uint32_t> texels = TextureTexels(t);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // This format and type read each texel as one 32-bit number with alpha in the top byte, so
        // the ARGB values need no conversion.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
        // There is one level only; a maximum level of 0 keeps the texture complete without
        // mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        textures_.push_back(texture);
    }
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    // Unsized like the game's targets, so that its present is the same plain copy.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(width), GLsizei(height));
    glGenFramebuffers(1, &framebuffer_);
    // Draw binds this framebuffer again each time, because its final copy leaves the window as the
    // draw target.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

GlReferenceFrame::~GlReferenceFrame() {
    // Without a context no GL object was made, so only the window may need closing.
    if (!context_) {
        if (window_) SDL_DestroyWindow(window_);
        return;
    }
    // The deletions act on the current context, which may by now be another user's.
    SDL_GL_MakeCurrent(window_, context_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(spriteProgram_);
    glDeleteVertexArrays(GLsizei(vertexArrays_.size()), vertexArrays_.data());
    glDeleteVertexArrays(1, &spriteArray_);
    glDeleteBuffers(GLsizei(buffers_.size()), buffers_.data());
    glDeleteBuffers(1, &spriteBuffer_);
    glDeleteTextures(GLsizei(textures_.size()), textures_.data());
    glDeleteTextures(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteFramebuffers(1, &framebuffer_);
    // The thread has no current context after this, so the next GL user must set its own.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
}

void GlReferenceFrame::Draw() {
    SDL_GL_MakeCurrent(window_, context_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, GLsizei(width_), GLsizei(height_));
    // Clearing obeys the scissor and the write masks, so these are reset before glClear.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // The vertex shader mirrors y, which reverses the winding: a triangle that runs clockwise in
    // the upright picture counts as counter-clockwise here, so it is a front face and is culled.
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    // A bound sampler object would override the nearest filters set on the textures.
    glBindSampler(0, 0);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(meshProgram_);
    const Matrix view = View();
    const std::vector<Matrix> worlds = GridWorlds(shape_.draws, 25);
    bool blending = false;
    // -1 matches no index, so the first draw binds its texture and vertex array. Without that it
    // would use whatever the constructor or the last frame left bound.
    int texture = -1, mesh = -1;
    for (int d = 0; d < shape_.draws; ++d) {
        if (Glass(d) != blending) {
            blending = Glass(d);
            blending ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        }
        // The assignment inside the index also updates the remembered value, so runs of draws with
        // the same texture or mesh bind it once.
        if (TextureOf(d) != texture) glBindTexture(GL_TEXTURE_2D, textures_[size_t(texture = TextureOf(d))]);
        if (MeshOf(d) != mesh) glBindVertexArray(vertexArrays_[size_t(mesh = MeshOf(d))]);
        const Matrix& world = worlds[size_t(d)];
        Matrix inverse, normal;
        // Normals need the inverse transpose to stay perpendicular to a surface that is scaled
        // unevenly: a scale of 2 along x becomes 1/2 for the normal.
        if (MatrixInverse(world * view, &inverse)) normal = MatrixTranspose(inverse);
        glUniformMatrix4fv(worldAt_, 1, GL_FALSE, &world.m[0][0]);
        glUniformMatrix4fv(normalMatrixAt_, 1, GL_FALSE, &normal.m[0][0]);
        glDrawElements(GL_TRIANGLES, shape_.trianglesPerMesh * 3, GL_UNSIGNED_SHORT, nullptr);
    }
    // Sprites are blended over the finished scene in index order, without the depth test, so a
    // later one covers an earlier one. Culling is off, so their winding does not matter.
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(spriteProgram_);
    glBindVertexArray(spriteArray_);
    for (int s = 0; s < kSprites; ++s) {
        // The remembered texture carries on from the meshes, since both use texture unit 0.
        if (SpriteTexture(s) != texture) glBindTexture(GL_TEXTURE_2D, textures_[size_t(texture = SpriteTexture(s))]);
        glDrawArrays(GL_TRIANGLE_STRIP, s * 4, 4);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The target's y runs from height to 0, which turns the picture over: at a height of 480, row
    // 0, the top, goes to window row 479, since GL counts window rows from the bottom.
    glBlitFramebuffer(0, 0, GLint(width_), GLint(height_), 0, GLint(height_), GLint(width_), 0,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(window_);
}

std::vector<uint32_t> GlReferenceFrame::Pixels() {
    std::vector<uint32_t> pixels(size_t(width_) * height_);
    SDL_GL_MakeCurrent(window_, context_);
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Rows come out top first without a flip, as they are stored. Four bytes a pixel fit GL's
    // default row alignment of 4, so the rows are packed without gaps at every width.
    glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 pixels.data());
    return pixels;
}

}  // namespace race_sized_frame

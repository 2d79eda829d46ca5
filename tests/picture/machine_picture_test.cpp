// Each start-up machine mesh drawn by Mesa offscreen under the default light, framed by
// its bounding box, and read back: it must fill a fair part of the picture, no more.
// The pictures are written to the test output folder for a person to look at.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "model_manager.h"
#include "platform/gfx/x/vertex_format.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

using Mat4 = std::array<float, 16>;  // column-major, as GL takes it

struct V3 {
    float x, y, z;
};
V3 Sub(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Unit(V3 v) {
    const float l = std::sqrt(Dot(v, v));
    return {v.x / l, v.y / l, v.z / l};
}

Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) m[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
    return m;
}

Mat4 LookAt(V3 eye, V3 at, V3 up) {
    const V3 f = Unit(Sub(at, eye)), s = Unit(Cross(f, up)), u = Cross(s, f);
    return {s.x, u.x, -f.x, 0, s.y,          u.y,          -f.y,        0,
            s.z, u.z, -f.z, 0, -Dot(s, eye), -Dot(u, eye), Dot(f, eye), 1};
}

Mat4 Perspective(float fovY, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovY / 2);
    return {f / aspect,
            0,
            0,
            0,
            0,
            f,
            0,
            0,
            0,
            0,
            (zFar + zNear) / (zNear - zFar),
            -1,
            0,
            0,
            2 * zFar * zNear / (zNear - zFar),
            0};
}

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoord;
uniform mat4 viewProjection;
out vec3 worldNormal;
out vec2 uv;
void main() {
    worldNormal = normal;
    uv = texCoord;
    gl_Position = viewProjection * vec4(position, 1.0);
})";

// The default light: a white directional light from above, front and side.
const char* kFragmentShader = R"(#version 330 core
in vec3 worldNormal;
in vec2 uv;
uniform vec4 diffuse;
uniform bool textured;
uniform sampler2D picture;
out vec4 colour;
void main() {
    vec3 toLight = normalize(vec3(-0.577, 0.577, -0.577));
    float lit = 0.4 + 0.6 * max(dot(normalize(worldNormal), toLight), 0.0);
    vec3 base = diffuse.rgb * (textured ? texture(picture, uv).rgb : vec3(1.0));
    colour = vec4(base * lit, 1.0);
})";

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

class OffscreenGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("picture", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    void SetUp() override {
        ASSERT_EQ(chdir(VLMR_GAME_WORKING_DIR), 0);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glGenRenderbuffers(2, targets_);
        glBindRenderbuffer(GL_RENDERBUFFER, targets_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  targets_[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, targets_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  targets_[1]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        program_ = glCreateProgram();
        glAttachShader(program_, Compile(GL_VERTEX_SHADER, kVertexShader));
        glAttachShader(program_, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
        glLinkProgram(program_);
        GLint linked = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        ASSERT_TRUE(linked);
    }
    void TearDown() override {
        glDeleteProgram(program_);
        glDeleteRenderbuffers(2, targets_);
        glDeleteFramebuffers(1, &framebuffer_);
        UnloadModelPack(100);
        UnloadModelPack(101);
        UnloadModelPack(5);
    }

    // Draws the record and returns the share of the picture it covers.
    double Draw(const MdlEntry& record, const std::string& pictureName) {
        const platform::XMesh& mesh = *record.mesh;
        platform::VertexLayout layout;
        EXPECT_TRUE(platform::DescribeVertexFormat(mesh.Fvf(), layout));
        V3 low = {1e9f, 1e9f, 1e9f}, high = {-1e9f, -1e9f, -1e9f};
        for (size_t v = 0; v < mesh.VertexCount(); ++v) {
            float p[3];
            std::memcpy(p, mesh.Vertices().data() + v * layout.stride, sizeof p);
            low = {std::min(low.x, p[0]), std::min(low.y, p[1]), std::min(low.z, p[2])};
            high = {std::max(high.x, p[0]), std::max(high.y, p[1]), std::max(high.z, p[2])};
        }
        const V3 centre = {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
        const float radius = std::sqrt(Dot(Sub(high, centre), Sub(high, centre)));
        const float fov = 45.0f * 3.14159265f / 180.0f;
        const float distance = radius / std::sin(fov / 2);
        // From the front right, above: the machine's front is -z.
        const V3 direction = Unit({0.8f, 0.6f, -1.0f});
        const V3 eye = {centre.x + direction.x * distance, centre.y + direction.y * distance,
                        centre.z + direction.z * distance};
        const Mat4 viewProjection =
            Multiply(Perspective(fov, float(kWidth) / kHeight, distance * 0.1f, distance * 3),
                     LookAt(eye, centre, {0, 1, 0}));

        GLuint vao, buffers[2];
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.Vertices().size()), mesh.Vertices().data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.Indices().size() * 4),
                     mesh.Indices().data(), GL_STATIC_DRAW);
        const GLsizei stride = GLsizei(layout.stride);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        if (layout.normal >= 0) {
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(intptr_t(layout.normal)));
        }
        if (layout.texCoord >= 0) {
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(intptr_t(layout.texCoord)));
        }

        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glUseProgram(program_);
        glUniformMatrix4fv(glGetUniformLocation(program_, "viewProjection"), 1, GL_FALSE,
                           viewProjection.data());
        for (const platform::AttributeRange& range : mesh.AttributeTable()) {
            const platform::Material& material = record.materials[range.attribId];
            glUniform4f(glGetUniformLocation(program_, "diffuse"), material.diffuse.r,
                        material.diffuse.g, material.diffuse.b, material.diffuse.a);
            GLuint texture = 0;
            const auto& picture = record.textures[range.attribId];
            if (picture) {
                glGenTextures(1, &texture);
                glBindTexture(GL_TEXTURE_2D, texture);
                const platform::TextureLevel& level = picture->Levels().front();
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(level.width),
                             GLsizei(level.height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             level.rgba.data());
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            }
            glUniform1i(glGetUniformLocation(program_, "textured"), picture ? 1 : 0);
            glDrawElements(GL_TRIANGLES, GLsizei(range.faceCount * 3), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(intptr_t(range.faceStart) * 12));
            if (texture) glDeleteTextures(1, &texture);
        }
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glDeleteBuffers(2, buffers);
        glDeleteVertexArrays(1, &vao);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        size_t covered = 0;
        for (size_t i = 3; i < pixels.size(); i += 4) covered += pixels[i] != 0;
        WritePicture(pixels, pictureName);
        return double(covered) / double(kWidth * kHeight);
    }

    static void WritePicture(const std::vector<uint8_t>& bottomUp, const std::string& name) {
        const std::filesystem::path folder =
            std::filesystem::path(VLMR_TEST_OUTPUT_PATH) / "machines";
        std::filesystem::create_directories(folder);
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = kWidth;
        png.height = kHeight;
        png.format = PNG_FORMAT_RGBA;
        // A negative row stride writes GL's bottom-up rows top row first.
        png_image_write_to_file(&png, (folder / (name + ".png")).c_str(), 0, bottomUp.data(),
                                -kWidth * 4, nullptr);
    }

    static SDL_Window* window_;
    static SDL_GLContext context_;
    GLuint framebuffer_ = 0, targets_[2] = {}, program_ = 0;
};

SDL_Window* OffscreenGl::window_ = nullptr;
SDL_GLContext OffscreenGl::context_ = nullptr;

struct MachineMeshes {
    int pack;
    int count;
};

// The bodies in their four forms, the form-change in-betweens and the reflection hulls.
constexpr MachineMeshes kStartupMachineMeshes[] = {{100, 4}, {101, 54}, {5, 4}};

}  // namespace

TEST_F(OffscreenGl, EveryStartupMachineMeshFillsAFairPartOfItsPicture) {
    for (const MachineMeshes& pack : kStartupMachineMeshes) {
        ASSERT_TRUE(LoadModelPack(pack.pack)) << pack.pack;
        for (int m = 0; m < pack.count; ++m) {
            const MdlEntry* record = LookupModel(MakeMeshId(pack.pack, m));
            ASSERT_NE(record, nullptr);
            const double coverage = Draw(*record, record->name);
            EXPECT_GT(coverage, 0.05) << record->name;
            EXPECT_LT(coverage, 0.60) << record->name;
        }
    }
}

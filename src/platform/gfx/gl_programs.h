// The GL programs of the device: the fixed-function pipeline (lighting, fog, two texture
// stages, alpha test) and the present pass (scaling and the gamma ramp). The fixed-function
// code is one GLSL source; each set of states that selects code compiles its own variant, so
// no draw branches per vertex or per pixel on a value that is constant over it.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gfx/x/maths.h"

namespace platform::gfx {

enum AttributeLocation : GLuint {
    kAttrPosition = 0,
    kAttrNormal = 1,
    kAttrDiffuse = 2,
    kAttrSpecular = 3,
    kAttrTexCoord0 = 4,
    kAttrTexCoord1 = 5,
};

enum UniformBinding : GLuint {
    kBindingState = 0,
    kBindingDraw = 1,
};

// The states that select code, compiled into a variant as constants.
struct ProgramKey {
    int32_t lighting[4];        // lighting, specular, local viewer, normalize normals
    int32_t vertex[4];          // pre-transformed, has diffuse, has specular, colour vertex
    int32_t materialSource[4];  // diffuse, specular, ambient, emissive
    int32_t fog[4];             // enabled, mode, range, unused
    int32_t stage[4][4];  // per stage: (colour op, arg1, arg2, coordinate index), (alpha op, arg1, arg2, transform flags)
    int32_t alphaTest[4];  // enabled, function
    uint32_t vertexShader;  // the vertex program's serial; 0: the fixed-function vertex stage

    bool operator==(const ProgramKey&) const = default;
};

struct ProgramKeyHash {
    size_t operator()(const ProgramKey& key) const;
};

// What changes with every draw, std140.
struct DrawBlock {
    Matrix world, view;
    Matrix normalMatrix;
};

// What changes with the material, the light, fog and the other states, std140.
struct StateBlock {
    Matrix projection;
    Matrix textureMatrix[2];
    float materialDiffuse[4], materialAmbient[4], materialSpecular[4], materialEmissive[4];
    float globalAmbient[4];
    float lightDiffuse[4], lightSpecular[4], lightAmbient[4];
    float lightDirection[4];  // view space, toward the light; w 1 while light 0 is on
    float fogColor[4];
    float fogParams[4];  // start, end, density, material power
    float viewport[4];   // x, y, width, height
    float textureFactor[4];
    float alphaRef[4];
};

// Compiles and links; 0 on failure (the log goes to stderr).
GLuint BuildFixedFunctionProgram(const ProgramKey& key);
// A vertex program (VertexShader's source) with the same texture stages and fog.
GLuint BuildVertexShaderProgram(const std::string& source, const ProgramKey& key);
GLuint BuildPresentProgram();

}  // namespace platform::gfx

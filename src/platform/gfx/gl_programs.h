// The GL programs of the device: the fixed-function pipeline (lighting, fog, two texture
// stages, alpha test) and the present pass (scaling and the gamma ramp).
#pragma once

#include <epoxy/gl.h>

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

// The fixed-function block, std140, as the vertex and fragment programs read it.
struct FixedFunctionBlock {
    Matrix worldView;
    Matrix projection;
    Matrix normalMatrix;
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
    int32_t lighting[4];     // lighting, specular, local viewer, normalize normals
    int32_t vertex[4];       // pre-transformed, has diffuse, has specular, colour vertex
    int32_t materialSource[4];  // diffuse, specular, ambient, emissive
    int32_t fog[4];          // enabled, mode, range, unused
    int32_t stage[4][4];     // per stage: (colour op, arg1, arg2, coordinate index), (alpha op, arg1, arg2, transform flags)
    int32_t alphaTest[4];    // enabled, function
};

// Compiles and links; 0 on failure (the log goes to stderr).
GLuint BuildFixedFunctionProgram();
// A vertex program (VertexShader's source) with the same texture stages and fog.
GLuint BuildVertexShaderProgram(const std::string& source);
GLuint BuildPresentProgram();

}  // namespace platform::gfx

/*
 * Turns a ProgramKey into a linked GL program by writing the key's states into the GLSL as
 * constants, so states that differ give separate programs. The vertex stage is either the
 * fixed-function one here or a source passed in, and both share one fragment shader, uniform
 * blocks and texture units. The program that presents the back buffer takes no key. The builders
 * need a current GL context and return 0 on failure. On success they leave the new program in use,
 * which a caller that tracks the bound program must allow for.
 */
#include "platform/gfx/gl_programs.h"

#include <cstdio>
#include <string>
#include <utility>

namespace platform::gfx {

namespace {

// Both stages receive this same text, so their block declarations agree, as linking requires. With
// std140 and only vec4 and mat4 members there is no padding, so the data uploaded must follow this
// order exactly: projection fills bytes 0 to 63, textureMatrix[0] starts at 64 and
// textureMatrix[1] at 128. The stage array holds two entries for each texture stage, colour at s *
// 2 and alpha at s * 2 + 1, which is why four entries serve two stages.
constexpr char kBlock[] = R"(
layout(std140) uniform DrawTransforms {
    mat4 world, view;
    mat4 normalMatrix;
};
layout(std140) uniform FixedFunction {
    mat4 projection;
    mat4 textureMatrix[2];
    vec4 materialDiffuse, materialAmbient, materialSpecular, materialEmissive;
    vec4 globalAmbient;
    vec4 lightDiffuse, lightSpecular, lightAmbient;
    vec4 lightDirection;
    vec4 fogColor;
    vec4 fogParams;
    vec4 viewportRect;
    vec4 textureFactor;
    vec4 alphaRef;
};
const ivec4 lighting = KEY_LIGHTING;
const ivec4 vertexFlags = KEY_VERTEX;
const ivec4 materialSource = KEY_MATERIAL_SOURCE;
const ivec4 fog = KEY_FOG;
const ivec4 stage[4] = ivec4[4](KEY_STAGE0, KEY_STAGE1, KEY_STAGE2, KEY_STAGE3);
const ivec4 alphaTest = KEY_ALPHA_TEST;
)";

// Matrices arrive in row-vector layout; read as GL column matrices, M * v is the row-vector v × M.
constexpr char kVertexCommon[] = R"(
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec4 inDiffuse;
layout(location = 3) in vec4 inSpecular;
layout(location = 4) in vec2 inTex0;
layout(location = 5) in vec2 inTex1;
out vec4 diffuse;
out vec4 specular;
out vec2 tex0;
out vec2 tex1;
out float fogFactor;

// Every program places its vertices by this one computation, kept exact: a mesh drawn again
// over itself by another program (a reflection hull over its body) meets exactly its depth.
invariant gl_Position;

// Rows top first, pixel centres on whole coordinates, depth 0..w.
vec4 DevicePosition(mat4 world, mat4 view, mat4 projection) {
    vec4 clip = projection * (view * (world * vec4(inPosition.xyz, 1.0)));
    clip.y = -clip.y;
    clip.xy += clip.w / viewportRect.zw;
    clip.z = clip.z * 2.0 - clip.w;
    return clip;
}

float FogFactor(vec3 viewPos) {
    if (fog.x == 0 || fog.y == 0) return 1.0;
    float d = fog.z != 0 ? length(viewPos) : abs(viewPos.z);
    float f;
    if (fog.y == 3) f = (fogParams.y - d) / (fogParams.y - fogParams.x);
    else if (fog.y == 1) f = exp(-fogParams.z * d);
    else f = exp(-(fogParams.z * d) * (fogParams.z * d));
    return clamp(f, 0.0, 1.0);
}
)";

// What a vertex program reads besides the vertex, and how it hands on its results.
constexpr char kVertexShaderCommon[] = R"(
uniform vec4 vsConstant[96];

void EmitVertex(vec3 viewPos, vec4 position, vec4 d, vec4 s, vec2 t) {
    gl_Position = position;
    diffuse = d;
    specular = s;
    tex0 = t;
    tex1 = inTex1;
    fogFactor = FogFactor(viewPos);
}
)";

constexpr char kVertex[] = R"(
vec4 Source(int source, vec4 material, vec4 vertexDiffuse, vec4 vertexSpecular) {
    if (vertexFlags.w == 0) return material;
    if (source == 1 && vertexFlags.y != 0) return vertexDiffuse;
    if (source == 2 && vertexFlags.z != 0) return vertexSpecular;
    return material;
}

vec2 StageCoordinates(int s, vec3 viewPos, vec3 normal) {
    int index = stage[s * 2].w;
    int generate = index >> 16;
    vec3 toEye = lighting.z != 0 ? normalize(-viewPos) : vec3(0.0, 0.0, 1.0);
    vec4 coordinates;
    if (generate == 1) coordinates = vec4(normal, 1.0);
    else if (generate == 2) coordinates = vec4(viewPos, 1.0);
    else if (generate == 3) coordinates = vec4(2.0 * dot(toEye, normal) * normal - toEye, 1.0);
    else coordinates = vec4((index & 0xFFFF) == 0 ? inTex0 : inTex1, 1.0, 0.0);
    int flags = stage[s * 2 + 1].w;
    if ((flags & 0xFF) == 0) return coordinates.xy;
    vec4 t = textureMatrix[s] * coordinates;
    if ((flags & 256) != 0) {
        float q = t[(flags & 0xFF) - 1];
        if (q != 0.0) t /= q;
    }
    return t.xy;
}

void main() {
    vec4 vertexDiffuse = vertexFlags.y != 0 ? inDiffuse : vec4(1.0);
    vec4 vertexSpecular = vertexFlags.z != 0 ? inSpecular : vec4(0.0);
    if (vertexFlags.x != 0) {
        // Screen-space vertices are never clipped by their w, whatever its sign.
        float w = inPosition.w != 0.0 ? 1.0 / abs(inPosition.w) : 1.0;
        vec2 ndc = (inPosition.xy + 0.5 - viewportRect.xy) / viewportRect.zw * 2.0 - 1.0;
        gl_Position = vec4(ndc * w, (inPosition.z * 2.0 - 1.0) * w, w);
        diffuse = vertexDiffuse;
        specular = vertexSpecular;
        tex0 = inTex0;
        tex1 = inTex1;
        fogFactor = 1.0;
        return;
    }
    vec3 viewPos = (view * (world * vec4(inPosition.xyz, 1.0))).xyz;
    gl_Position = DevicePosition(world, view, projection);

    vec3 normal = mat3(normalMatrix) * inNormal;
    if (lighting.w != 0 && dot(normal, normal) > 0.0) normal = normalize(normal);
    if (lighting.x != 0) {
        vec4 md = Source(materialSource.x, materialDiffuse, vertexDiffuse, vertexSpecular);
        vec4 ms = Source(materialSource.y, materialSpecular, vertexDiffuse, vertexSpecular);
        vec4 ma = Source(materialSource.z, materialAmbient, vertexDiffuse, vertexSpecular);
        vec4 me = Source(materialSource.w, materialEmissive, vertexDiffuse, vertexSpecular);
        vec3 ambient = globalAmbient.rgb;
        vec3 lit = vec3(0.0);
        vec3 shine = vec3(0.0);
        if (lightDirection.w != 0.0) {
            vec3 toLight = lightDirection.xyz;
            ambient += lightAmbient.rgb;
            float nDotL = dot(normal, toLight);
            if (nDotL > 0.0) {
                lit += lightDiffuse.rgb * nDotL;
                if (lighting.y != 0) {
                    vec3 toEye = lighting.z != 0 ? normalize(-viewPos) : vec3(0.0, 0.0, 1.0);
                    vec3 halfway = normalize(toEye + toLight);
                    float nDotH = max(dot(normal, halfway), 0.0);
                    shine += lightSpecular.rgb * (fogParams.w > 0.0 ? pow(nDotH, fogParams.w) : 1.0);
                }
            }
        }
        diffuse = clamp(vec4(me.rgb + ma.rgb * ambient + md.rgb * lit, md.a), 0.0, 1.0);
        specular = clamp(vec4(ms.rgb * shine, ms.a), 0.0, 1.0);
    } else {
        diffuse = vertexDiffuse;
        specular = vertexSpecular;
    }
    tex0 = StageCoordinates(0, viewPos, normal);
    tex1 = StageCoordinates(1, viewPos, normal);
    fogFactor = FogFactor(viewPos);
}
)";

constexpr char kFragment[] = R"(
in vec4 diffuse;
in vec4 specular;
in vec2 tex0;
in vec2 tex1;
in float fogFactor;
uniform sampler2D stageTexture0;
uniform sampler2D stageTexture1;
out vec4 fragColor;

vec4 Argument(int argument, vec4 current, vec4 texel) {
    int select = argument & 15;
    vec4 v = current;
    if (select == 0) v = diffuse;
    else if (select == 2) v = texel;
    else if (select == 3) v = textureFactor;
    else if (select == 4) v = specular;
    if ((argument & 16) != 0) v = 1.0 - v;
    if ((argument & 32) != 0) v = vec4(v.a);
    return v;
}

vec4 Operate(int op, vec4 a, vec4 b, vec4 texel) {
    if (op == 2) return a;
    if (op == 3) return b;
    if (op == 5) return 2.0 * a * b;
    if (op == 6) return 4.0 * a * b;
    if (op == 7) return a + b;
    if (op == 8) return a + b - 0.5;
    if (op == 10) return a - b;
    if (op == 12) return mix(b, a, diffuse.a);
    if (op == 13) return mix(b, a, texel.a);
    return a * b;
}

bool Passes(int func, float alpha, float reference) {
    float a = floor(alpha * 255.0 + 0.5);
    float r = reference;
    if (func == 1) return false;
    if (func == 2) return a < r;
    if (func == 3) return a == r;
    if (func == 4) return a <= r;
    if (func == 5) return a > r;
    if (func == 6) return a != r;
    if (func == 7) return a >= r;
    return true;
}

void main() {
    vec4 current = diffuse;
    for (int s = 0; s < 2; ++s) {
        ivec4 colour = stage[s * 2];
        ivec4 alpha = stage[s * 2 + 1];
        if (colour.x == 1) break;
        vec4 texel = s == 0 ? texture(stageTexture0, tex0) : texture(stageTexture1, tex1);
        vec3 rgb = Operate(colour.x, Argument(colour.y, current, texel),
                           Argument(colour.z, current, texel), texel).rgb;
        float a = alpha.x == 1 ? current.a
                               : Operate(alpha.x, Argument(alpha.y, current, texel),
                                         Argument(alpha.z, current, texel), texel).a;
        current = clamp(vec4(rgb, a), 0.0, 1.0);
    }
    if (lighting.y != 0) current.rgb = min(current.rgb + specular.rgb, 1.0);
    current.rgb = mix(fogColor.rgb, current.rgb, fogFactor);
    if (alphaTest.x != 0 && !Passes(alphaTest.y, current.a, alphaRef.x)) discard;
    fragColor = current;
}
)";

// The back buffer is stored top row first; the window's rows run bottom up.
constexpr char kPresentVertex[] = R"(
out vec2 uv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    uv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Adding 0.5 before truncation picks the nearest level, so 1.0 gives 255 and the ramp must be at
// least 256 texels wide. texelFetch reads exactly one entry for each channel, whatever filter the
// sampler has, so neighbouring levels never blend.
constexpr char kPresentFragment[] = R"(
in vec2 uv;
uniform sampler2D backBuffer;
uniform sampler2D gammaRamp;
out vec4 fragColor;
void main() {
    ivec3 index = ivec3(texture(backBuffer, uv).rgb * 255.0 + 0.5);
    fragColor = vec4(texelFetch(gammaRamp, ivec2(index.r, 0), 0).r,
                     texelFetch(gammaRamp, ivec2(index.g, 0), 0).g,
                     texelFetch(gammaRamp, ivec2(index.b, 0), 0).b, 1.0);
}
)";

// True when the shader compiled or the program linked; otherwise the log goes to stderr.
bool Succeeded(GLuint object, bool program) {
    GLint ok = 0;
    if (program) glGetProgramiv(object, GL_LINK_STATUS, &ok);
    else glGetShaderiv(object, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    // A longer log is cut short; GL ends what it writes with a null within the size given.
    char log[2048];
    if (program) glGetProgramInfoLog(object, sizeof log, nullptr, log);
    else glGetShaderInfoLog(object, sizeof log, nullptr, log);
    std::fprintf(stderr, "gfx: %s: %s\n", program ? "program" : "shader", log);
    return false;
}

std::string Vec(const int32_t v[4]) {
    // Yields a GLSL constructor, so {1, 0, 3, 0} becomes "ivec4(1, 0, 3, 0)" and can initialise a
    // const.
    return "ivec4(" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " +
           std::to_string(v[2]) + ", " + std::to_string(v[3]) + ")";
}

// The key's states as the constants the block declares.
std::string Defines(const ProgramKey& key) {
    // The names must match those kBlock uses, and each define needs its own line for the
    // preprocessor. Because the states become constants, the GLSL compiler can drop the branches a
    // key does not take.
    std::string defines = "#define KEY_LIGHTING " + Vec(key.lighting) + "\n#define KEY_VERTEX " +
                          Vec(key.vertex) + "\n#define KEY_MATERIAL_SOURCE " +
                          Vec(key.materialSource) + "\n#define KEY_FOG " + Vec(key.fog) +
                          "\n#define KEY_ALPHA_TEST " + Vec(key.alphaTest) + "\n";
    for (int s = 0; s < 4; ++s)
        defines += "#define KEY_STAGE" + std::to_string(s) + " " + Vec(key.stage[s]) + "\n";
    return defines;
}

GLuint Compile(GLenum type, const std::string& defines, const char* block, const char* body) {
    // The order matters: #version has to come before everything but comments and blank space, and
    // the defines come before the block whose constants use them.
    const char* sources[] = {"#version 330 core\n", defines.c_str(), block, body};
    GLuint shader = glCreateShader(type);
    // Null lengths mean each string is read up to its terminator. GL copies the text here, so the
    // pointers need not outlive the call.
    glShaderSource(shader, 4, sources, nullptr);
    glCompileShader(shader);
    if (Succeeded(shader, false)) return shader;
    glDeleteShader(shader);
    return 0;
}

GLuint Link(const std::string& defines, const char* block, const char* vertex,
            const char* fragment) {
    GLuint vs = Compile(GL_VERTEX_SHADER, defines, block, vertex);
    // The fragment stage is compiled even when the vertex stage failed, so one run reports the
    // errors of both.
    GLuint fs = Compile(GL_FRAGMENT_SHADER, defines, block, fragment);
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        if (!Succeeded(program, true)) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Shaders attached to a linked program are only marked here and go when the program is
    // deleted, so the caller has just the program to own. After a failure they are freed at once.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

// A vertex stage with the texture-stage fragment program.
GLuint BuildStageProgram(const std::string& vertex, const ProgramKey& key) {
    GLuint program = Link(Defines(key), kBlock, vertex.c_str(), kFragment);
    if (!program) return 0;
    // A block the variant's code never reads is optimised away and has no index.
    for (auto [name, binding] : {std::pair{"FixedFunction", kBindingState},
                                 std::pair{"DrawTransforms", kBindingDraw}}) {
        GLuint index = glGetUniformBlockIndex(program, name);
        // GLSL 3.30 core cannot state a block's binding point in the source, so it is set here. It
        // stays with the program, and the uniform buffers must be bound to these same points.
        if (index != GL_INVALID_INDEX) glUniformBlockBinding(program, index, binding);
    }
    // glUniform1i writes to the program in use, so this must come first. A variant that samples no
    // texture may have lost a sampler; its location is then -1, which glUniform1i ignores.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "stageTexture0"), 0);
    glUniform1i(glGetUniformLocation(program, "stageTexture1"), 1);
    return program;
}

}  // namespace

size_t ProgramKeyHash::operator()(const ProgramKey& key) const {
    // The key is read as raw 32-bit words, so it must hold no padding: stray bytes could make
    // equal keys hash differently and a cached program would not be found. A new field has to keep
    // to this.
    const auto* words = reinterpret_cast<const int32_t*>(&key);
    size_t hash = 14695981039346656037ull;
    // FNV-1a taken a word at a time rather than a byte. The cast to uint32_t stops sign extension,
    // so a word of -1 changes only the low 32 bits before the multiply.
    for (size_t i = 0; i < sizeof key / sizeof *words; ++i)
        hash = (hash ^ uint32_t(words[i])) * 1099511628211ull;
    return hash;
}

GLuint BuildFixedFunctionProgram(const ProgramKey& key) {
    // The common part goes first because kVertex uses its inputs, outputs, DevicePosition and
    // FogFactor, and GLSL needs them declared before use.
    return BuildStageProgram(std::string(kVertexCommon) + kVertex, key);
}

GLuint BuildVertexShaderProgram(const std::string& source, const ProgramKey& key) {
    // The source must define main, and can read vsConstant and finish through EmitVertex, both
    // declared ahead of it. The key still matters here, since it sets the fog calculation and the
    // whole fragment stage.
    return BuildStageProgram(std::string(kVertexCommon) + kVertexShaderCommon + source, key);
}

GLuint BuildPresentProgram() {
    // These shaders use neither KEY_ constants nor uniform blocks, so both texts are empty. The
    // vertex stage has no inputs either: it makes its corners from gl_VertexID 0 to 3, as for a
    // four-vertex triangle strip.
    GLuint program = Link("", "", kPresentVertex, kPresentFragment);
    if (!program) return 0;
    glUseProgram(program);
    // Presenting must bind the back buffer to unit 0 and the ramp to unit 1. The choice is stored
    // in the program, so it is made only once.
    glUniform1i(glGetUniformLocation(program, "backBuffer"), 0);
    glUniform1i(glGetUniformLocation(program, "gammaRamp"), 1);
    return program;
}

}  // namespace platform::gfx

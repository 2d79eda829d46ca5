// The text of an effect, read into plain records: parameters with semantics and defaults,
// samplers, GLSL vertex programs, and techniques whose passes list device states. The
// format is described at the top of res/EFF_FX.fx.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gfx {

enum class EffectParamType : uint8_t { kFloat, kFloat2, kFloat3, kFloat4, kInt, kFloat4x4 };

// Floats a parameter of the type holds (16 for a matrix, 1 for an int).
int ComponentCount(EffectParamType type);

struct EffectParameterSource {
    std::string name;
    std::string semantic;  // empty when it has none
    EffectParamType type = EffectParamType::kFloat;
    std::array<float, 16> value{};  // defaults; unset components are 0
};

struct EffectSamplerSource {
    std::string name;
    struct State {
        uint32_t state;  // sampler-state number
        uint32_t value;
    };
    std::vector<State> states;
};

struct EffectProgramSource {
    std::string name;
    std::string glsl;  // its main and whatever it alone needs
};

// What a pass state sets on the device.
enum class EffectStateTarget : uint8_t {
    kRenderState,
    kTransform,
    kMaterialAmbient,
    kMaterialDiffuse,
    kMaterialSpecular,
    kMaterialPower,
    kLightType,
    kLightAmbient,
    kLightDiffuse,
    kLightSpecular,
    kLightDirection,
    kLightRange,
    kLightEnable,
    kTextureStage,
    kSampler,
    kVertexShader,
    kPixelShader,
};

struct EffectStateSource {
    EffectStateTarget target = EffectStateTarget::kRenderState;
    uint32_t state = 0;  // render-state, transform or texture-stage-state number
    uint32_t index = 0;  // light, stage or sampler number
    // The parameter it reads (for kSampler the sampler, for kVertexShader the program);
    // −1 for a literal (and for a null program).
    int source = -1;
    uint32_t value = 0;  // literal flags and enumerations
    float number = 0;    // literal floats
};

struct EffectPassSource {
    std::string name;
    std::vector<EffectStateSource> states;  // in the order they are set
};

struct EffectTechniqueSource {
    std::string name;
    std::vector<EffectPassSource> passes;
};

struct EffectSource {
    std::vector<EffectParameterSource> parameters;
    std::vector<EffectSamplerSource> samplers;
    std::string sharedGlsl;
    std::vector<EffectProgramSource> programs;
    std::vector<EffectTechniqueSource> techniques;
};

// False with a message naming the line on any malformed text; out is then unspecified.
bool ParseEffectSource(std::string_view text, EffectSource& out, std::string& error);

}  // namespace platform::gfx

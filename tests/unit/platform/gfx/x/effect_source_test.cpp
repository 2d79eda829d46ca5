/*
 * Checks the parser that turns effect text into parameters, samplers, programs and techniques,
 * whose passes hold flat lists of states. Two tests parse the effect built into the resources and
 * compare it with tables of what the renderer is to receive; the other two parse short texts
 * written here, to pin down error messages and the expansion of state groups. States refer to
 * parameters, programs and samplers by index into the effect's own lists, so the checks follow a
 * state's source back to a name. Expected numbers are the raw state numbers and values, so a
 * change to the shipped effect or to that numbering must be matched here.
 */
#include "platform/gfx/x/effect_source.h"

#include <gtest/gtest.h>

#include <span>

#include "platform/window/resources.h"

namespace {

using platform::gfx::EffectParamType;
using platform::gfx::EffectPassSource;
using platform::gfx::EffectSource;
using platform::gfx::EffectStateSource;
using platform::gfx::EffectStateTarget;
using platform::gfx::ParseEffectSource;

// The resource is bytes with a length, not a terminated string, so the view is built from both. A
// parse failure is reported with the parser's message, and the effect is returned even then
// because a function with a result cannot use ASSERT.
EffectSource ShippedEffect() {
    const std::span<const uint8_t> bytes = platform::FindResource("EFF_FX");
    EffectSource effect;
    std::string error;
    EXPECT_TRUE(ParseEffectSource(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), effect, error))
        << error;
    return effect;
}

// Looks up the value a state has once the whole pass is applied. The scan does not stop at the
// first match, so a state set twice yields its later entry, and one never set yields null. The
// pointer refers into the pass, so the effect must outlive it. With the default arguments only
// entries whose state and index are both zero match.
const EffectStateSource* FindState(const EffectPassSource& pass, EffectStateTarget target,
                                   uint32_t state = 0, uint32_t index = 0) {
    const EffectStateSource* found = nullptr;
    for (const EffectStateSource& s : pass.states)
        if (s.target == target && s.state == state && s.index == index) found = &s;
    return found;  // the last one set wins
}

TEST(EffectSourceTest, ShippedEffectDeclaresTheParametersWithTheirSemanticsAndDefaults) {
    const EffectSource effect = ShippedEffect();
    struct Expected {
        const char* name;
        const char* semantic;
        EffectParamType type;
        std::vector<float> value;
    };
    // Compared by position, so the order of declaration in the effect matters as well as the
    // contents. The three matrices have no useful default and are expected to be all zeros.
    const Expected expected[] = {
        {"I_a", "COLOR2", EffectParamType::kFloat4, {0.5f, 0.5f, 0.5f, 1}},
        {"I_d", "COLOR1", EffectParamType::kFloat4, {0.8f, 0.8f, 0.8f, 1}},
        {"I_s", "COLOR0", EffectParamType::kFloat4, {1, 1, 1, 1}},
        {"lightDir", "COLOR3", EffectParamType::kFloat3, {0.577f, -0.577f, 0.577f}},
        {"RI_a", "", EffectParamType::kFloat4, {1, 1, 1, 1}},
        {"RI_d", "", EffectParamType::kFloat4, {1, 1, 1, 1}},
        {"RI_s", "", EffectParamType::kFloat4, {0.3f, 0.3f, 0.3f, 0.3f}},
        {"k_a", "MATERIALAMBIENT", EffectParamType::kFloat4, {1, 1, 1, 1}},
        {"k_d", "MATERIALDIFFUSE", EffectParamType::kFloat4, {1, 1, 1, 1}},
        {"k_s", "MATERIALSPECULAR", EffectParamType::kFloat4, {1, 1, 1, 1}},
        {"n", "MATERIALPOWER", EffectParamType::kInt, {32}},
        {"World", "WORLD", EffectParamType::kFloat4x4, std::vector<float>(16, 0.0f)},
        {"View", "VIEW", EffectParamType::kFloat4x4, std::vector<float>(16, 0.0f)},
        {"Projection", "PROJECTION", EffectParamType::kFloat4x4, std::vector<float>(16, 0.0f)},
        {"UV_add", "", EffectParamType::kFloat2, {0, 0}},
    };
    // This has to stop the test on a mismatch, since the loop below indexes the parsed list by the
    // table's length.
    ASSERT_EQ(effect.parameters.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& p = effect.parameters[i];
        EXPECT_EQ(p.name, expected[i].name);
        EXPECT_EQ(p.semantic, expected[i].semantic) << p.name;
        EXPECT_EQ(p.type, expected[i].type) << p.name;
        // Only as many components are compared as the table lists: one for the int, sixteen for a
        // matrix.
        for (size_t c = 0; c < expected[i].value.size(); ++c)
            EXPECT_FLOAT_EQ(p.value[c], expected[i].value[c]) << p.name << " " << c;
    }
    ASSERT_EQ(effect.samplers.size(), 1u);
    EXPECT_EQ(effect.samplers[0].states.size(), 3u);
    for (const auto& state : effect.samplers[0].states) EXPECT_EQ(state.value, 2u) << "linear";
}

TEST(EffectSourceTest, ShippedTechniquesSetTheirLightingProgramAndModulateStageZero) {
    const EffectSource effect = ShippedEffect();
    struct Expected {
        const char* technique;
        const char* program;  // null: fixed function
        bool specular;
        bool fixedFunctionLight;
    };
    // The last row has both a program and the fixed-function light, so the two columns are
    // independent: naming a program does not imply that the light states are absent.
    const Expected expected[] = {
        {"TNoShader", nullptr, true, true},
        {"TPerPixelShader", "PerVertexLighting", true, false},
        {"TEnvironmentMapShader", "EnvironmentMap", true, false},
        {"TRoadShader", "Road", true, false},
        {"TUVAnimationShader", "UvAnimation", false, true},
    };
    ASSERT_EQ(effect.techniques.size(), std::size(expected));
    for (size_t t = 0; t < std::size(expected); ++t) {
        const auto& technique = effect.techniques[t];
        SCOPED_TRACE(technique.name);
        EXPECT_EQ(technique.name, expected[t].technique);
        ASSERT_EQ(technique.passes.size(), 1u);
        const EffectPassSource& pass = technique.passes[0];

        // A fixed-function pass must still set the vertex shader, with a source of -1 for none.
        // Leaving the state out would make this null and would let the program of an earlier draw
        // stay bound.
        const auto* program = FindState(pass, EffectStateTarget::kVertexShader);
        ASSERT_NE(program, nullptr);
        // The lookup uses at(), so an unexpected -1, which becomes a huge index when cast, throws
        // and fails the test instead of reading outside the list.
        if (expected[t].program)
            EXPECT_EQ(effect.programs.at(static_cast<size_t>(program->source)).name,
                      expected[t].program);
        else
            EXPECT_EQ(program->source, -1);
        ASSERT_NE(FindState(pass, EffectStateTarget::kPixelShader), nullptr);

        EXPECT_EQ(FindState(pass, EffectStateTarget::kRenderState, 137)->value, 1u) << "lighting";
        EXPECT_EQ(FindState(pass, EffectStateTarget::kRenderState, 29)->value,
                  expected[t].specular ? 1u : 0u);
        // Stage 0: texture × diffuse for colour and alpha; stage 1 off.
        const uint32_t stage0[][2] = {{1, 4}, {2, 2}, {3, 0}, {4, 4}, {5, 2}, {6, 0}};
        // Each pair is a state number and its value. The first three pairs describe colour, and
        // the last three repeat the same values for alpha.
        for (const auto& [state, value] : stage0)
            EXPECT_EQ(FindState(pass, EffectStateTarget::kTextureStage, state, 0)->value, value);
        // Here the third argument is the state and the fourth the stage: states 1 and 4 are the
        // operations for colour and alpha, read at stage 1.
        EXPECT_EQ(FindState(pass, EffectStateTarget::kTextureStage, 1, 1)->value, 1u);
        EXPECT_EQ(FindState(pass, EffectStateTarget::kTextureStage, 4, 1)->value, 1u);
        // The source is an index into the effect's samplers, of which there is one.
        EXPECT_EQ(FindState(pass, EffectStateTarget::kSampler)->source, 0);

        const auto* light = FindState(pass, EffectStateTarget::kLightDiffuse);
        // Checks both directions: passes that light in a program must not carry the light state at
        // all. They skip the remaining checks, which read states that only the fixed-function
        // light needs.
        EXPECT_EQ(light != nullptr, expected[t].fixedFunctionLight);
        if (!expected[t].fixedFunctionLight) continue;
        // The light colour is bound to a parameter instead of holding a literal, so its source is
        // followed to the parameter's name. The range below is a literal and is read from the
        // state's number.
        EXPECT_EQ(effect.parameters[static_cast<size_t>(light->source)].name, "I_d");
        EXPECT_EQ(FindState(pass, EffectStateTarget::kLightType)->value, 3u) << "directional";
        EXPECT_FLOAT_EQ(FindState(pass, EffectStateTarget::kLightRange)->number, 100000.0f);
        EXPECT_EQ(FindState(pass, EffectStateTarget::kLightEnable)->value, 1u);
        EXPECT_EQ(effect
                      .parameters[static_cast<size_t>(
                          FindState(pass, EffectStateTarget::kMaterialPower)->source)]
                      .name,
                  "n");
        EXPECT_NE(FindState(pass, EffectStateTarget::kTransform, 256), nullptr);
    }
}

TEST(EffectSourceTest, MalformedTextFailsWithTheLineNamed) {
    // A valid technique appended to the parameter, sampler and block cases, so that the fault on
    // the earlier line is the only one. Without it a text could also fail for having no technique,
    // as the empty one does.
    const std::string technique = "technique T\npass P\nLighting = true\nend\nend\n";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"", "no technique"},
        {"parameter float4 a = 1 2 3\n" + technique, "line 1: 'a' needs 4 numbers"},
        {"parameter float4 a = 1 2 3 x\n" + technique, "line 1: 'a' needs 4 numbers"},
        {"parameter float a = nan\n" + technique, "line 1: 'a' needs 1 numbers"},
        {"parameter int n = 2.5\n" + technique, "line 1: 'n' is an int"},
        {"parameter half a\n" + technique, "line 1: unknown parameter type 'half'"},
        {"parameter float a\nparameter float4 a\n" + technique, "line 2: 'a' is defined twice"},
        {"parameter float a = 1 2\n" + technique, "line 1: unexpected '2'"},
        {"program P\nvoid main() {}\n", "line 2: program text without 'end'"},
        {"technique T\npass P\nLighting = maybe\nend\nend\n",
         "line 3: bad value 'maybe' for Lighting"},
        {"technique T\npass P\nColorOp = Modulate\nend\nend\n", "line 3: ColorOp needs index"},
        {"technique T\npass P\nColorOp[9] = Modulate\nend\nend\n",
         "line 3: bad index in 'ColorOp[9]'"},
        {"technique T\npass P\nLighting[0] = true\nend\nend\n", "line 3: Lighting takes no index"},
        {"technique T\npass P\nFogColor = 1\nend\nend\n", "line 3: unknown state 'FogColor'"},
        {"parameter float3 v\ntechnique T\npass P\nMaterialDiffuse = <v>\nend\nend\n",
         "line 4: bad value '<v>' for MaterialDiffuse"},
        {"technique T\npass P\nVertexShader = Missing\nend\nend\n",
         "line 3: bad value 'Missing' for VertexShader"},
        {"technique T\npass P\nuse Missing\nend\nend\n", "line 3: no state group 'Missing'"},
        {"technique T\nend\n", "line 2: a technique needs a pass"},
        {"technique T\npass P\nLighting = true\n", "line 3: pass without 'end'"},
        {"shared\nend\nshared\nend\n" + technique, "line 3: 'shared' is defined twice"},
        {"sampler S\nMinFilter = Cubic\nend\n" + technique, "line 2: 'MinFilter' needs a filter"},
        {"light L\n" + technique, "line 1: unknown block 'light'"},
    };
    for (const Case& c : cases) {
        EffectSource effect;
        std::string error;
        EXPECT_FALSE(ParseEffectSource(c.text, effect, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

// The pass writes SpecularEnable = false, then the group's two states, then Lighting = false. All
// four entries must remain in that order, since nothing is merged: the group overrides the
// specular setting before it and is itself overridden by the lighting setting after it.
TEST(EffectSourceTest, StateGroupsExpandInPlaceAndLaterStatesWin) {
    const char* text =
        "# a comment\n"
        "states Base\n  Lighting = true\n  SpecularEnable = true\nend\n"
        "technique T\n  pass P\n    SpecularEnable = false\n    use Base\n"
        "    Lighting = false\n  end\nend\n";
    EffectSource effect;
    std::string error;
    ASSERT_TRUE(ParseEffectSource(text, effect, error)) << error;
    const auto& states = effect.techniques[0].passes[0].states;
    ASSERT_EQ(states.size(), 4u);
    // State 29 is SpecularEnable and 137 is Lighting. The list reads 29 = 0, 137 = 1, 29 = 1, 137
    // = 0, so applying it in order ends with specular on and lighting off.
    EXPECT_EQ(states[0].state, 29u);
    EXPECT_EQ(states[0].value, 0u);
    EXPECT_EQ(states[1].state, 137u);
    EXPECT_EQ(states[2].value, 1u);
    EXPECT_EQ(states[3].state, 137u);
    EXPECT_EQ(states[3].value, 0u);
}

}  // namespace

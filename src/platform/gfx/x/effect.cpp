/*
 * Runs effects on a device: the parsed source is kept as the live state, with parameter values
 * edited in place and programs compiled once at creation. A caller picks a technique, calls Begin,
 * brackets its drawing with BeginPass and EndPass for each pass, and finishes with End. Setting a
 * parameter changes only the stored value; BeginPass and CommitChanges carry it to the device,
 * both through pass states that refer to it and through the vertex constants. Technique, begun
 * flag and current pass form a small state machine, and calls out of order return kErrInvalidCall.
 */
#include "platform/gfx/x/effect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/window/resources.h"

namespace platform::gfx {

namespace {

ColorValue ColorOf(const std::array<float, 16>& v) {
    return {v[0], v[1], v[2], v[3]};
}

// The GLSL swizzle of a parameter of the type inside its vertex constant.
const char* Swizzle(EffectParamType type) {
    // The suffix narrows a four-float constant to the parameter's own type; a float3 must read as
    // a vec3 in the program. An int is a float there too, since values are stored and uploaded as
    // floats.
    switch (type) {
        case EffectParamType::kFloat2:
            return ".xy";
        case EffectParamType::kFloat3:
            return ".xyz";
        case EffectParamType::kFloat:
        case EffectParamType::kInt:
            return ".x";
        case EffectParamType::kFloat4:
        case EffectParamType::kFloat4x4:
            return "";
    }
    return "";
}

template <class List, class Key>
bool Saved(const List& list, const Key& key) {
    // Two shapes of list share this search: triples of index, state and value match on their first
    // two elements, pairs on their first. The value itself is never compared.
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) {
        if constexpr (std::is_same_v<Key, std::array<uint32_t, 2>>)
            return entry[0] == key[0] && entry[1] == key[1];
        else
            return entry.first == key;
    });
}

}  // namespace

XEffect::XEffect(Device* device, EffectSource source)
    : device_(device), source_(std::move(source)) {
    device_->AddRef();
    // Lays the parameters out in order, one constant each and four for a matrix. For example
    // float4x4, float3, float start at constants 0, 4 and 5, and the count ends at 6.
    for (const EffectParameterSource& parameter : source_.parameters) {
        firstConstant_.push_back(constantCount_);
        constantCount_ += parameter.type == EffectParamType::kFloat4x4 ? 4 : 1;
    }
}

XEffect::~XEffect() {
    // Still set only if the effect is destroyed between Begin and End; RestoreStates clears it
    // otherwise.
    if (saved_.savedVertexShader) saved_.savedVertexShader->Release();
    for (VertexShader* program : programs_)
        if (program) program->Release();
    // Released last, after the programs that were created on this device.
    device_->Release();
}

uint32_t XEffect::Release() {
    if (--refs_ > 0) return refs_;
    delete this;
    return 0;
}

// On success the caller owns the single reference the new effect starts with. Once the arguments
// are accepted, the output is null on every failure.
HResult XEffect::Create(Device* device, std::string_view text, XEffect** effect) {
    if (!device || !effect) return kErrInvalidCall;
    *effect = nullptr;
    EffectSource source;
    std::string error;
    if (!ParseEffectSource(text, source, error)) {
        std::fprintf(stderr, "effect: %s\n", error.c_str());
        return kFail;
    }
    auto* made = new XEffect(device, std::move(source));
    const HResult hr = made->CompilePrograms();
    if (Failed(hr)) {
        // Drops the only reference, so the destructor runs and releases the programs compiled so
        // far and the device.
        made->Release();
        return hr;
    }
    *effect = made;
    return kOk;
}

std::string XEffect::ConstantNames() const {
    std::string names;
    for (size_t i = 0; i < source_.parameters.size(); ++i) {
        const EffectParameterSource& parameter = source_.parameters[i];
        const std::string first = std::to_string(firstConstant_[i]);
        // A macro lets program text use the parameter by name. A float3 named "dir" at constant 4
        // becomes "#define dir vsConstant[4].xyz".
        names += "#define " + parameter.name + " ";
        if (parameter.type == EffectParamType::kFloat4x4) {
            // Each row in one constant: the GL matrix has them as columns, so M * v is v × M.
            names += "mat4(";
            for (uint32_t row = 0; row < 4; ++row) {
                names += "vsConstant[" + std::to_string(firstConstant_[i] + row) + "]";
                names += row < 3 ? ", " : ")";
            }
        } else {
            names += "vsConstant[" + first + "]" + Swizzle(parameter.type);
        }
        names += "\n";
    }
    return names;
}

HResult XEffect::CompilePrograms() {
    // Checked before compiling, since every program sees the same block of constants and none
    // could hold a larger one.
    if (constantCount_ > kVertexShaderConstantCount) {
        std::fprintf(stderr, "effect: too many parameters\n");
        return kFail;
    }
    // The macros come first so that the shared text as well as each program can use the parameter
    // names.
    const std::string prefix = ConstantNames() + source_.sharedGlsl;
    for (const EffectProgramSource& program : source_.programs) {
        VertexShader* shader = nullptr;
        const HResult hr = device_->CreateVertexShader((prefix + program.glsl).c_str(), &shader);
        if (Failed(hr)) {
            std::fprintf(stderr, "effect: program %s refused\n", program.name.c_str());
            return hr;
        }
        // Kept in source order, because a pass refers to its program by index into this list.
        // After a refusal the earlier entries stay here for the destructor to release.
        programs_.push_back(shader);
    }
    return kOk;
}

EffectDesc XEffect::GetDesc() const {
    return {static_cast<uint32_t>(source_.parameters.size()),
            static_cast<uint32_t>(source_.techniques.size())};
}

EffectHandle XEffect::GetParameter(uint32_t index) const {
    // Index 0 gives handle 1. An index past the end gives 0, which every call that takes a
    // parameter handle refuses.
    return index < source_.parameters.size() ? index + 1 : 0;
}

// The one place a parameter handle is range-checked; null means the handle names nothing.
const EffectParameterSource* XEffect::Parameter(EffectHandle handle) const {
    if (handle == 0 || handle > source_.parameters.size()) return nullptr;
    return &source_.parameters[handle - 1];
}

HResult XEffect::GetParameterDesc(EffectHandle parameter, EffectParameterDesc* desc) const {
    const EffectParameterSource* p = Parameter(parameter);
    if (!p || !desc) return kErrInvalidCall;
    // The strings belong to the effect, so these pointers must not be used after it is destroyed.
    desc->name = p->name.c_str();
    desc->semantic = p->semantic.empty() ? nullptr : p->semantic.c_str();
    desc->type = p->type;
    const int components = ComponentCount(p->type);
    if (p->type == EffectParamType::kFloat4x4) {
        desc->paramClass = EffectParamClass::kMatrixRows;
        desc->rows = desc->columns = 4;
    } else {
        // A float3 is described as a vector of 1 row and 3 columns, a float or int as a scalar of
        // 1 by 1.
        desc->paramClass = components == 1 ? EffectParamClass::kScalar : EffectParamClass::kVector;
        desc->rows = 1;
        desc->columns = static_cast<uint32_t>(components);
    }
    return kOk;
}

EffectHandle XEffect::GetParameterByName(const char* name) const {
    // A null name finds nothing. The parser refuses duplicate names, so the first match is the
    // only one.
    for (size_t i = 0; i < source_.parameters.size(); ++i)
        if (name && source_.parameters[i].name == name) return static_cast<EffectHandle>(i + 1);
    return 0;
}

EffectHandle XEffect::GetTechniqueByName(const char* name) const {
    for (size_t i = 0; i < source_.techniques.size(); ++i)
        if (name && source_.techniques[i].name == name) return static_cast<EffectHandle>(i + 1);
    return 0;
}

// Steps through the handles: with two techniques, 0 gives 1, 1 gives 2, and 2 gives 0 with kFail,
// which ends a caller's loop.
HResult XEffect::FindNextValidTechnique(EffectHandle after, EffectHandle* next) const {
    if (!next) return kErrInvalidCall;
    // Every program compiled at creation, so every technique runs.
    *next = after < source_.techniques.size() ? after + 1 : 0;
    return *next ? kOk : kFail;
}

HResult XEffect::SetTechnique(EffectHandle technique) {
    // Refused between Begin and End, because the saved states and the current pass number belong
    // to the technique that was begun.
    if (technique == 0 || technique > source_.techniques.size() || begun_) return kErrInvalidCall;
    technique_ = technique;
    return kOk;
}

HResult XEffect::SetValue(EffectHandle parameter, const void* data, uint32_t bytes) {
    const EffectParameterSource* p = Parameter(parameter);
    // The size may be smaller than the parameter but not larger: a float3 takes up to 12 bytes.
    // Components beyond the given bytes keep their old values.
    if (!p || !data || bytes > ComponentCount(p->type) * sizeof(float)) return kErrInvalidCall;
    // The lookup above returns a const pointer, so the write goes through the list itself. The
    // handle is already known to be valid.
    std::memcpy(source_.parameters[parameter - 1].value.data(), data, bytes);
    return kOk;
}

HResult XEffect::GetValue(EffectHandle parameter, void* data, uint32_t bytes) const {
    const EffectParameterSource* p = Parameter(parameter);
    if (!p || !data || bytes > ComponentCount(p->type) * sizeof(float)) return kErrInvalidCall;
    // An int parameter comes back as a float, the form in which it is stored.
    std::memcpy(data, p->value.data(), bytes);
    return kOk;
}

HResult XEffect::SetMatrix(EffectHandle parameter, const Matrix* matrix) {
    const EffectParameterSource* p = Parameter(parameter);
    if (!p || !matrix || p->type != EffectParamType::kFloat4x4) return kErrInvalidCall;
    // The sixteen floats are copied in memory order, with no transposition here or at upload.
    return SetValue(parameter, matrix->m, sizeof matrix->m);
}

HResult XEffect::SetVector(EffectHandle parameter, const Vector4* vector) {
    const EffectParameterSource* p = Parameter(parameter);
    if (!p || !vector || p->type == EffectParamType::kFloat4x4) return kErrInvalidCall;
    const float v[4] = {vector->x, vector->y, vector->z, vector->w};
    // Only the leading components are taken: a float2 stores x and y, 8 bytes, and ignores z and
    // w.
    const uint32_t components = std::min<uint32_t>(ComponentCount(p->type), 4);
    return SetValue(parameter, v, components * sizeof(float));
}

HResult XEffect::SetInt(EffectHandle parameter, int value) {
    // Values are floats throughout, so the integer is converted rather than copied bit for bit.
    // Magnitudes above 2^24 may be rounded.
    return SetFloat(parameter, static_cast<float>(value));
}

HResult XEffect::SetFloat(EffectHandle parameter, float value) {
    // On a vector or matrix parameter this changes the first component and leaves the others.
    return SetValue(parameter, &value, sizeof value);
}

HResult XEffect::Begin(uint32_t* passes, uint32_t flags) {
    // Begin does not nest: a second call would save states that the first one's passes had already
    // changed.
    if (technique_ == 0 || begun_) return kErrInvalidCall;
    const EffectTechniqueSource& technique = source_.techniques[technique_ - 1];
    if (passes) *passes = static_cast<uint32_t>(technique.passes.size());
    saved_ = SavedStates{};
    // Must happen before the first BeginPass, while the device still holds the caller's states.
    // With the flag set the saved lists stay empty, and End then restores nothing.
    if ((flags & kFxDoNotSaveState) == 0) SaveStates(technique);
    begun_ = true;
    return kOk;
}

HResult XEffect::BeginPass(uint32_t pass) {
    // Passes do not nest either; pass_ is -1 whenever none is open.
    if (!begun_ || pass_ >= 0) return kErrInvalidCall;
    const EffectTechniqueSource& technique = source_.techniques[technique_ - 1];
    if (pass >= technique.passes.size()) return kErrInvalidCall;
    pass_ = static_cast<int>(pass);
    // Applied in source order, so when two lines set the same state the later one wins. That lets
    // a pass use a group and then override part of it.
    for (const EffectStateSource& state : technique.passes[pass].states) ApplyState(state);
    UploadConstants();
    return kOk;
}

HResult XEffect::CommitChanges() {
    if (pass_ < 0) return kErrInvalidCall;
    const EffectTechniqueSource& technique = source_.techniques[technique_ - 1];
    // Only states that read a parameter can have changed since BeginPass; literal values are
    // already on the device. For vertex shaders and samplers the source is an index into another
    // list, so they are left out.
    for (const EffectStateSource& state : technique.passes[static_cast<size_t>(pass_)].states)
        if (state.source >= 0 && state.target != EffectStateTarget::kVertexShader &&
            state.target != EffectStateTarget::kSampler)
            ApplyState(state);
    UploadConstants();
    return kOk;
}

HResult XEffect::EndPass() {
    if (pass_ < 0) return kErrInvalidCall;
    // The device is not touched: the next pass starts from the states this one left, and only End
    // restores them.
    pass_ = -1;
    return kOk;
}

HResult XEffect::End() {
    if (!begun_) return kErrInvalidCall;
    // Also closes a pass that is still open, so End may follow BeginPass directly.
    pass_ = -1;
    begun_ = false;
    RestoreStates();
    return kOk;
}

void XEffect::UploadConstants() {
    // Every constant is four floats, and components a parameter does not have stay zero. A float3
    // at constant 4 fills floats 16 to 18 and leaves 19 at 0.
    std::vector<float> constants(constantCount_ * 4, 0.0f);
    for (size_t i = 0; i < source_.parameters.size(); ++i) {
        const EffectParameterSource& p = source_.parameters[i];
        const int components = ComponentCount(p.type);
        std::copy_n(p.value.begin(), components, constants.begin() + firstConstant_[i] * 4);
    }
    device_->SetVertexShaderConstantF(0, constants.data(), constantCount_);
}

void XEffect::ApplyState(const EffectStateSource& state) {
    using T = EffectStateTarget;
    // The source is a parameter index except for samplers and vertex shaders, where it counts in a
    // different list and must not be looked up here. Matrix, colour and direction states can
    // dereference the result because the parser accepts nothing but a parameter reference for
    // them.
    const std::array<float, 16>* value =
        state.source >= 0 && state.target != T::kSampler && state.target != T::kVertexShader
            ? &source_.parameters[static_cast<size_t>(state.source)].value
            : nullptr;
    // Material power and light range may be given as a literal or as a parameter.
    const float number = value ? (*value)[0] : state.number;
    Material material;
    Light light;
    switch (state.target) {
        case T::kRenderState:
            device_->SetRenderState(static_cast<RenderState>(state.state), state.value);
            return;
        case T::kTransform: {
            Matrix matrix;
            std::memcpy(matrix.m, value->data(), sizeof matrix.m);
            device_->SetTransform(static_cast<TransformType>(state.state), &matrix);
            return;
        }
        case T::kMaterialAmbient:
        case T::kMaterialDiffuse:
        case T::kMaterialSpecular:
        case T::kMaterialPower:
            // The device takes a material as a whole, so it is read, changed in one field and
            // written back. Fields set by earlier lines of the pass survive.
            device_->GetMaterial(&material);
            if (state.target == T::kMaterialAmbient) material.ambient = ColorOf(*value);
            if (state.target == T::kMaterialDiffuse) material.diffuse = ColorOf(*value);
            if (state.target == T::kMaterialSpecular) material.specular = ColorOf(*value);
            if (state.target == T::kMaterialPower) material.power = number;
            device_->SetMaterial(&material);
            return;
        case T::kLightType:
        case T::kLightAmbient:
        case T::kLightDiffuse:
        case T::kLightSpecular:
        case T::kLightDirection:
        case T::kLightRange:
            // Read, change and write back as for the material, but for the light that the state's
            // index names.
            device_->GetLight(state.index, &light);
            if (state.target == T::kLightType) light.type = static_cast<LightType>(state.value);
            if (state.target == T::kLightAmbient) light.ambient = ColorOf(*value);
            if (state.target == T::kLightDiffuse) light.diffuse = ColorOf(*value);
            if (state.target == T::kLightSpecular) light.specular = ColorOf(*value);
            if (state.target == T::kLightDirection)
                light.direction = {(*value)[0], (*value)[1], (*value)[2]};
            if (state.target == T::kLightRange) light.range = number;
            device_->SetLight(state.index, &light);
            return;
        case T::kLightEnable:
            device_->LightEnable(state.index, state.value != 0);
            return;
        case T::kTextureStage:
            device_->SetTextureStageState(state.index, static_cast<TextureStageState>(state.state),
                                          state.value);
            return;
        case T::kSampler:
            // One sampler line expands to all the states of its sampler block, set on the sampler
            // that the index names.
            for (const auto& s : source_.samplers[static_cast<size_t>(state.source)].states)
                device_->SetSamplerState(state.index, static_cast<SamplerState>(s.state), s.value);
            return;
        case T::kVertexShader:
            // A negative source stands for "null" in the text and sets no program.
            device_->SetVertexShader(
                state.source >= 0 ? programs_[static_cast<size_t>(state.source)] : nullptr);
            return;
        case T::kPixelShader:
            return;  // the device has no pixel programs: null is its only state
    }
}

void XEffect::SaveStates(const EffectTechniqueSource& technique) {
    using T = EffectStateTarget;
    SavedStates& s = saved_;
    // Covers all passes of the technique, not just the first, because End restores once after the
    // last of them. However many lines set a state, it is saved once.
    for (const EffectPassSource& pass : technique.passes) {
        for (const EffectStateSource& state : pass.states) {
            switch (state.target) {
                case T::kRenderState: {
                    const auto rs = static_cast<RenderState>(state.state);
                    uint32_t v = 0;
                    if (Saved(s.renderStates, rs)) break;
                    device_->GetRenderState(rs, &v);
                    s.renderStates.emplace_back(rs, v);
                    break;
                }
                case T::kTransform: {
                    const auto ts = static_cast<TransformType>(state.state);
                    Matrix m;
                    if (Saved(s.transforms, ts)) break;
                    device_->GetTransform(ts, &m);
                    s.transforms.emplace_back(ts, m);
                    break;
                }
                case T::kMaterialAmbient:
                case T::kMaterialDiffuse:
                case T::kMaterialSpecular:
                case T::kMaterialPower:
                    // Saved whole at the first line that touches any of its fields, since the
                    // passes write it back whole too.
                    if (!s.material) device_->GetMaterial(&s.savedMaterial);
                    s.material = true;
                    break;
                case T::kLightType:
                case T::kLightAmbient:
                case T::kLightDiffuse:
                case T::kLightSpecular:
                case T::kLightDirection:
                case T::kLightRange: {
                    Light light;
                    // One entry per light holds all its fields; whether the light is enabled is
                    // saved apart from it.
                    if (Saved(s.lights, state.index)) break;
                    device_->GetLight(state.index, &light);
                    s.lights.emplace_back(state.index, light);
                    break;
                }
                case T::kLightEnable: {
                    bool on = false;
                    if (Saved(s.lightEnables, state.index)) break;
                    device_->GetLightEnable(state.index, &on);
                    s.lightEnables.emplace_back(state.index, on);
                    break;
                }
                case T::kTextureStage: {
                    uint32_t v = 0;
                    if (Saved(s.stageStates, std::array<uint32_t, 2>{state.index, state.state}))
                        break;
                    device_->GetTextureStageState(state.index,
                                                  static_cast<TextureStageState>(state.state), &v);
                    s.stageStates.push_back({state.index, state.state, v});
                    break;
                }
                case T::kSampler:
                    for (const auto& ss :
                         source_.samplers[static_cast<size_t>(state.source)].states) {
                        uint32_t v = 0;
                        // Skips just this state; the rest of the sampler block must still be
                        // looked at.
                        if (Saved(s.samplerStates, std::array<uint32_t, 2>{state.index, ss.state}))
                            continue;
                        device_->GetSamplerState(state.index, static_cast<SamplerState>(ss.state),
                                                 &v);
                        s.samplerStates.push_back({state.index, ss.state, v});
                    }
                    break;
                case T::kVertexShader:
                    // The flag is separate from the pointer because null is a valid saved value
                    // that must also be restored.
                    if (!s.vertexShader) device_->GetVertexShader(&s.savedVertexShader);
                    s.vertexShader = true;
                    break;
                case T::kPixelShader:
                    break;
            }
        }
    }
}

void XEffect::RestoreStates() {
    SavedStates& s = saved_;
    for (const auto& [state, value] : s.renderStates) device_->SetRenderState(state, value);
    for (const auto& [type, matrix] : s.transforms) device_->SetTransform(type, &matrix);
    for (const auto& [stage, state, value] : s.stageStates)
        device_->SetTextureStageState(stage, static_cast<TextureStageState>(state), value);
    for (const auto& [sampler, state, value] : s.samplerStates)
        device_->SetSamplerState(sampler, static_cast<SamplerState>(state), value);
    for (const auto& [index, light] : s.lights) device_->SetLight(index, &light);
    for (const auto& [index, on] : s.lightEnables) device_->LightEnable(index, on);
    if (s.material) device_->SetMaterial(&s.savedMaterial);
    if (s.vertexShader) {
        device_->SetVertexShader(s.savedVertexShader);
        // The saved reference is given up only after the shader has been handed back to the
        // device.
        if (s.savedVertexShader) s.savedVertexShader->Release();
    }
    // Clears the shader pointer along with the lists, so the destructor cannot release it a second
    // time.
    saved_ = SavedStates{};
}

HResult CreateEffectFromResource(Device* device, const char* resourceName, XEffect** effect) {
    const std::span<const uint8_t> text = FindResource(resourceName);
    // A missing or empty resource gives kFail here and never reaches the parser.
    if (text.empty()) {
        if (effect) *effect = nullptr;
        return kFail;
    }
    return XEffect::Create(
        device, std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), effect);
}

}  // namespace platform::gfx

// The effect: techniques whose passes set device states and vertex programs, and parameters
// found by name or semantic. Begin saves every state its technique's passes touch and End
// puts them back, so a technique leaves the device as it found it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/x/effect_source.h"

namespace platform::gfx {

// A parameter or technique: its index + 1; 0 is none.
using EffectHandle = uint32_t;

// Begin flag: leave the states the passes set in place after End.
constexpr uint32_t kFxDoNotSaveState = 0x1;

enum class EffectParamClass : uint8_t { kScalar, kVector, kMatrixRows };

struct EffectParameterDesc {
    const char* name;
    const char* semantic;  // null when it has none
    EffectParamClass paramClass;
    EffectParamType type;
    uint32_t rows, columns;
};

struct EffectDesc {
    uint32_t parameters;
    uint32_t techniques;
};

class XEffect {
public:
    XEffect(const XEffect&) = delete;
    XEffect& operator=(const XEffect&) = delete;

    // Compiles every program on the device; fails on malformed text (the reason goes to
    // stderr) or a program the device refuses.
    static HResult Create(Device* device, std::string_view text, XEffect** effect);

    uint32_t AddRef() { return ++refs_; }
    uint32_t Release();

    EffectDesc GetDesc() const;
    EffectHandle GetParameter(uint32_t index) const;
    HResult GetParameterDesc(EffectHandle parameter, EffectParameterDesc* desc) const;
    EffectHandle GetParameterByName(const char* name) const;
    EffectHandle GetTechniqueByName(const char* name) const;
    // The first technique after `after` (0: from the start) the device can run.
    HResult FindNextValidTechnique(EffectHandle after, EffectHandle* next) const;

    HResult SetTechnique(EffectHandle technique);
    HResult SetMatrix(EffectHandle parameter, const Matrix* matrix);
    HResult SetVector(EffectHandle parameter, const Vector4* vector);
    HResult SetInt(EffectHandle parameter, int value);
    HResult SetFloat(EffectHandle parameter, float value);
    // Raw floats, at most the parameter's size.
    HResult SetValue(EffectHandle parameter, const void* data, uint32_t bytes);
    HResult GetValue(EffectHandle parameter, void* data, uint32_t bytes) const;

    HResult Begin(uint32_t* passes, uint32_t flags);
    HResult BeginPass(uint32_t pass);
    // Sends parameters changed inside a pass.
    HResult CommitChanges();
    HResult EndPass();
    HResult End();

private:
    // What Begin saved, to be put back by End.
    struct SavedStates {
        std::vector<std::pair<RenderState, uint32_t>> renderStates;
        std::vector<std::pair<TransformType, Matrix>> transforms;
        std::vector<std::array<uint32_t, 3>> stageStates;    // stage, state, value
        std::vector<std::array<uint32_t, 3>> samplerStates;  // sampler, state, value
        std::vector<std::pair<uint32_t, Light>> lights;
        std::vector<std::pair<uint32_t, bool>> lightEnables;
        bool material = false;
        Material savedMaterial;
        bool vertexShader = false;
        VertexShader* savedVertexShader = nullptr;  // holds a reference
    };

    XEffect(Device* device, EffectSource source);
    ~XEffect();
    HResult CompilePrograms();
    // The GLSL that names each parameter's vertex constants.
    std::string ConstantNames() const;
    const EffectParameterSource* Parameter(EffectHandle handle) const;
    void ApplyState(const EffectStateSource& state);
    void UploadConstants();
    void SaveStates(const EffectTechniqueSource& technique);
    void RestoreStates();

    uint32_t refs_ = 1;
    Device* device_;  // the effect holds a reference
    EffectSource source_;
    std::vector<uint32_t> firstConstant_;  // per parameter
    uint32_t constantCount_ = 0;
    std::vector<VertexShader*> programs_;
    EffectHandle technique_ = 0;
    bool begun_ = false;
    int pass_ = -1;
    SavedStates saved_;
};

// The effect of a resource built into the program.
HResult CreateEffectFromResource(Device* device, const char* resourceName, XEffect** effect);

}  // namespace platform::gfx

// The one record of user settings. Its first 236 bytes are stored verbatim in "save.dat", so
// the order and size of the fields below are a file format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "race/car/machine_specs.h"

constexpr int kCourseBgmSlots = 20;
constexpr size_t kOptionImageBytes = 236;

// The effect flags that the "EFFECT" preset writes, in stored order.
enum EffectFlag : int {
    kEffectTransformAnimation,
    kEffectSpareA,
    kEffectSpareB,
    kEffectSparks,
    kEffectFog,
    kEffectGlare,
    kEffectMotionBlur,
    kEffectExtendedSettings,  // "effectOptionEx.ini" is in force
    kEffectFlagCount,
};

class COptionData {
public:
    int GetResolution() const { return resolution_; }
    int GetPerformanceLevel() const { return performanceLevel_; }
    int GetFrameRate() const { return frameRate_; }
    int GetShowFps() const { return showFps_; }
    int GetEffectLevel() const { return effectLevel_; }
    int GetEffectTarget() const { return effectTarget_; }
    int GetBrightness() const { return brightness_; }
    int GetEffectsCapable() const { return effectsCapable_; }
    bool IsUnlocked(int machine) const;
    bool IsCourseCleared(int machine) const;
    int GetCourseBgm(int slot) const;
    int GetBgmVolume() const { return bgmVolume_; }
    int GetInputDevice() const { return inputDevice_; }
    int GetDifficulty() const { return difficulty_; }
    int GetRoundIndex() const { return roundIndex_; }
    const char* GetPlayerName() const { return playerName_; }
    bool IsNameSet() const { return nameSet_ != 0; }
    // Consumes the one-shot override when there is one.
    const char* GetRaceHostAddress();
    int GetRacePort();
    int GetLightPower() const { return lightPower_; }
    int GetExRenderMode() const { return exRenderMode_; }
    bool HasEffect(EffectFlag flag) const { return effectFlags_[flag] != 0; }
    // The high-effects flag: the extended settings ("MAX-QUALITY") are in force.
    bool HasHighEffects() const { return HasEffect(kEffectExtendedSettings); }
    int GetViewMode() const { return viewMode_; }
    bool GetShowMinimap() const { return showMinimap_ != 0; }
    bool GetTransformAnimationActive() const { return transformAnimationActive_ != 0; }

    void SetResolution(int v);
    void SetPerformanceLevel(int v) { performanceLevel_ = v; }
    void SetFrameRate(int v) { frameRate_ = v; }
    void SetShowFps(int v) { showFps_ = v; }
    void SetEffectLevel(int v);
    void SetEffectTarget(int v);
    void SetBrightness(int v);
    void SetEffectsCapable(int v) { effectsCapable_ = v; }
    void Unlock(int machine);
    void MarkCourseCleared(int machine);
    void SetCourseBgm(int slot, int v);
    void SetBgmVolume(int v) { bgmVolume_ = v; }
    void SetInputDevice(int v) { inputDevice_ = v; }
    void SetDifficulty(int v) { difficulty_ = v; }
    void SetRoundIndex(int v) { roundIndex_ = v; }
    // Both copy what fits of the text and return the position just after its terminating
    // zero, so callers can walk a list of consecutive texts.
    const char* SetPlayerName(const char* text);
    const char* SetRaceHostAddress(const char* text);
    void OverrideRaceHostAddress(const char* text);
    void OverrideRacePort(int v);
    void SetLightPower(int v);
    // -1 toggles between the two modes.
    void CycleExRenderMode(int v);
    void ToggleShowMinimap() { showMinimap_ ^= 1; }
    void SetViewMode(int v) { viewMode_ = v; }
    void SetTransformAnimationActive(bool active) { transformAnimationActive_ = active; }

    // The "EFFECT" preset: performance level and effect flags follow "EFFECT".
    void ApplyEffectLevel();
    void SetDefaults();

    void StoreImage(uint8_t* image) const;
    // Takes a stored image; every value outside what its setter and option screen allow
    // becomes its default, and the texts are cut to their fields.
    void LoadImage(const uint8_t* image);

private:
    friend struct OptionImageLayout;
    struct IntOption;
    static const IntOption kIntOptions[];

    void RepairInvalidValues();

    int32_t resolution_;
    int32_t performanceLevel_;
    int32_t frameRate_;
    int32_t showFps_;
    int32_t effectLevel_;
    int32_t effectTarget_;
    int32_t brightness_;
    int32_t effectsCapable_;
    uint8_t unlocked_[kMachineTypeCount];
    uint8_t seriesCleared_[kMachineTypeCount];
    uint8_t reservedFlags_[kMachineTypeCount];
    uint8_t alignment77_[3];
    int32_t courseBgm_[kCourseBgmSlots];
    int32_t bgmVolume_;
    int32_t reservedLevel_;
    int32_t inputDevice_;
    int32_t difficulty_;
    int32_t roundIndex_;
    uint8_t nameSet_;
    char playerName_[9];
    char raceHostAddress_[18];
    int32_t racePort_;
    int32_t lightPower_;
    int32_t exRenderMode_;
    uint8_t effectFlags_[kEffectFlagCount];
    int32_t viewMode_;
    uint8_t showMinimap_;
    uint8_t alignment233_[3];
    // Not stored: whether the machines' transform animation runs in this session.
    uint8_t transformAnimationActive_;
};

extern COptionData g_optionRecord;
extern COptionData* g_optionData;

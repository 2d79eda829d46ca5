/*
 * Keeps the player's options in one fixed-layout record whose leading bytes are saved and loaded
 * as they stand. Setters check their input and some pass the result on at once, as brightness goes
 * to the gamma ramp. Loading copies raw bytes, so a repair pass follows it and puts out-of-range
 * values back to usable ones. A host address and port set for one race live outside the record,
 * and the next read uses them up.
 */
#include "options/option_data.h"

#include <bit>
#include <cstring>

#include "net/network_conf.h"
#include "options/gamma_control.h"
#include "render/renderer.h"

COptionData* g_optionData = nullptr;

// The stored image is the record's own bytes.
struct OptionImageLayout {
    // StoreImage and LoadImage copy raw memory, so these checks pin byte order and offsets. Moving
    // a field would make images already stored load into the wrong settings.
    static_assert(std::endian::native == std::endian::little);
    static_assert(sizeof(COptionData) == 240);
    static_assert(offsetof(COptionData, resolution_) == 0);
    static_assert(offsetof(COptionData, performanceLevel_) == 4);
    static_assert(offsetof(COptionData, frameRate_) == 8);
    static_assert(offsetof(COptionData, showFps_) == 12);
    static_assert(offsetof(COptionData, effectLevel_) == 16);
    static_assert(offsetof(COptionData, effectTarget_) == 20);
    static_assert(offsetof(COptionData, brightness_) == 24);
    static_assert(offsetof(COptionData, effectsCapable_) == 28);
    static_assert(offsetof(COptionData, unlocked_) == 32);
    static_assert(offsetof(COptionData, seriesCleared_) == 47);
    static_assert(offsetof(COptionData, reservedFlags_) == 62);
    static_assert(offsetof(COptionData, alignment77_) == 77);
    static_assert(offsetof(COptionData, courseBgm_) == 80);
    static_assert(offsetof(COptionData, bgmVolume_) == 160);
    static_assert(offsetof(COptionData, reservedLevel_) == 164);
    static_assert(offsetof(COptionData, inputDevice_) == 168);
    static_assert(offsetof(COptionData, difficulty_) == 172);
    static_assert(offsetof(COptionData, roundIndex_) == 176);
    static_assert(offsetof(COptionData, nameSet_) == 180);
    static_assert(offsetof(COptionData, playerName_) == 181);
    static_assert(offsetof(COptionData, raceHostAddress_) == 190);
    static_assert(offsetof(COptionData, racePort_) == 208);
    static_assert(offsetof(COptionData, lightPower_) == 212);
    static_assert(offsetof(COptionData, exRenderMode_) == 216);
    static_assert(offsetof(COptionData, effectFlags_) == 220);
    static_assert(offsetof(COptionData, viewMode_) == 228);
    static_assert(offsetof(COptionData, showMinimap_) == 232);
    static_assert(offsetof(COptionData, alignment233_) == 233);
    // The image ends where this field starts, so it is neither stored nor loaded.
    static_assert(offsetof(COptionData, transformAnimationActive_) == kOptionImageBytes);
};

namespace {

constexpr char kDefaultPlayerName[] = "UNKNOWN";
// A private LAN address; the lobby or the address entry puts the real host here.
constexpr char kDefaultRaceHostAddress[] = "192.168.0.2";
constexpr int kHostOverrideBytes = 16;
// Machines 0 to 10 start unlocked, 11 and up locked.
constexpr int kLockedFromMachine = 11;
constexpr int kDefaultEffectLevel = 4;
constexpr int kFallbackEffectLevel = 2;

struct EffectPreset {
    int32_t performanceLevel;
    uint8_t flags[kEffectFlagCount];
};
// Indexed by effect level, so the row order matters. Levels 1 and 2 have the same flags and differ
// only in performanceLevel.
constexpr EffectPreset kEffectPresets[] = {
    {2, {0, 0, 0, 0, 0, 0, 0, 0}},  // "HI-PERFORMANCE"
    {1, {1, 1, 1, 1, 0, 0, 0, 0}},  // "PERFORMANCE"
    {0, {1, 1, 1, 1, 0, 0, 0, 0}},  // "QUALITY"
    {0, {1, 1, 1, 1, 1, 1, 1, 0}},  // "HI-QUALITY"
    {0, {1, 1, 1, 1, 1, 1, 1, 1}},  // "MAX-QUALITY"
};

// Outside the record: set by the lobby for the next read only.
char g_hostOverride[kHostOverrideBytes] = {};
// Holds the address handed out, since the pending one is cleared in the same read.
char g_hostOverrideTaken[kHostOverrideBytes] = {};
// Negative means no override is pending.
int32_t g_portOverride = -1;

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

// Copies what fits, zero-filling the rest of the field; returns the position after the
// text's terminating zero.
const char* CopyText(char* field, size_t fieldSize, const char* text) {
    const size_t length = std::strlen(text);
    std::memset(field, 0, fieldSize);
    std::memcpy(field, text, length < fieldSize ? length : fieldSize - 1);
    return text + length + 1;
}

uint8_t DefaultUnlocked(int machine) { return machine < kLockedFromMachine ? 1 : 0; }

int DefaultRacePort() { return GetNetworkConf().GetRacePort(); }

}  // namespace

// The plain int settings: their range and default, shared by the defaults and the repair.
struct COptionData::IntOption {
    int32_t COptionData::*field;
    int32_t low, high, fallback;
};

// Both bounds are inclusive. Where a setter checks the same field, its range has to agree with the
// row here, or a value the setter accepts would be reset at the next load. The fallbacks may
// differ: a bad brightness becomes 3 here but 5 in SetBrightness.
const COptionData::IntOption COptionData::kIntOptions[] = {
    {&COptionData::resolution_, 0, 4, 0},
    {&COptionData::frameRate_, 0, 5, 0},
    {&COptionData::showFps_, 0, 1, 0},
    {&COptionData::brightness_, 1, 9, 3},
    {&COptionData::exRenderMode_, 0, 1, 0},
    {&COptionData::inputDevice_, 0, 1, 0},
    {&COptionData::difficulty_, 0, 3, 0},
    {&COptionData::roundIndex_, 0, 5, 0},
    {&COptionData::bgmVolume_, 0, 10, 8},
    {&COptionData::reservedLevel_, 0, 10, 8},
    {&COptionData::lightPower_, 1, 5, 3},
    {&COptionData::effectTarget_, 0, 1, 1},
    {&COptionData::effectLevel_, 0, 4, kDefaultEffectLevel},
    {&COptionData::viewMode_, 3, 5, 4},  // the three race views
};

// A machine number outside the table counts as locked.
bool COptionData::IsUnlocked(int machine) const {
    return InRange(machine, 0, kMachineTypeCount - 1) && unlocked_[machine] != 0;
}

bool COptionData::IsCourseCleared(int machine) const {
    return InRange(machine, 0, kMachineTypeCount - 1) && seriesCleared_[machine] != 0;
}

int COptionData::GetCourseBgm(int slot) const {
    return InRange(slot, 0, kCourseBgmSlots - 1) ? courseBgm_[slot] : 0;
}

// A pending override is returned once, and the next call gives the record's address again. The
// pointer to an override stays good only until another override is read, which reuses the buffer.
// An empty override counts as none.
const char* COptionData::GetRaceHostAddress() {
    if (g_hostOverride[0] == '\0') return raceHostAddress_;
    std::memset(g_hostOverrideTaken, 0, sizeof g_hostOverrideTaken);
    std::memcpy(g_hostOverrideTaken, g_hostOverride, sizeof g_hostOverrideTaken);
    std::memset(g_hostOverride, 0, sizeof g_hostOverride);
    return g_hostOverrideTaken;
}

// Reading has a side effect: it clears a pending override, so a caller that needs the port twice
// must keep the result.
int COptionData::GetRacePort() {
    if (g_portOverride < 0) return racePort_;
    const int port = g_portOverride;
    g_portOverride = -1;
    return port;
}

void COptionData::SetResolution(int v) { resolution_ = InRange(v, 0, 4) ? v : 0; }

// An invalid level becomes 2, while the defaults and the repair use 4. The preset is copied first,
// so that ApplyEffectOptions runs with the new flags in place.
void COptionData::SetEffectLevel(int v) {
    effectLevel_ = InRange(v, 0, 4) ? v : kFallbackEffectLevel;
    ApplyEffectLevel();
    ApplyEffectOptions();
}

void COptionData::SetEffectTarget(int v) { effectTarget_ = InRange(v, 0, 1) ? v : 0; }

void COptionData::SetBrightness(int v) {
    brightness_ = InRange(v, 1, 9) ? v : 5;
    // The value passed is already within 1..9, so the gamma control does not turn back to the
    // option for a fallback.
    SetBrightnessLevel(brightness_);
}

void COptionData::Unlock(int machine) {
    if (InRange(machine, 0, kMachineTypeCount - 1)) unlocked_[machine] = 1;
}

void COptionData::MarkCourseCleared(int machine) {
    if (InRange(machine, 0, kMachineTypeCount - 1)) seriesCleared_[machine] = 1;
}

void COptionData::SetCourseBgm(int slot, int v) {
    if (InRange(slot, 0, kCourseBgmSlots - 1)) courseBgm_[slot] = v;
}

// nameSet_ records that a name was given, which tells it apart from the default name.
const char* COptionData::SetPlayerName(const char* text) {
    nameSet_ = 1;
    return CopyText(playerName_, sizeof playerName_, text);
}

const char* COptionData::SetRaceHostAddress(const char* text) {
    return CopyText(raceHostAddress_, sizeof raceHostAddress_, text);
}

void COptionData::OverrideRaceHostAddress(const char* text) {
    CopyText(g_hostOverride, sizeof g_hostOverride, text);
}

void COptionData::OverrideRacePort(int v) { g_portOverride = v; }

// An invalid value keeps the current power if that is valid: 9 with 4 stored leaves 4. Either way
// the power is applied again.
void COptionData::SetLightPower(int v) {
    if (InRange(v, 1, 5))
        lightPower_ = v;
    else if (!InRange(lightPower_, 1, 5))
        lightPower_ = 3;
    ApplyLightPower();
}

// -1 switches between 0 and 1; other values outside 0..1 give 0.
void COptionData::CycleExRenderMode(int v) {
    if (v == -1)
        exRenderMode_ = exRenderMode_ == 0 ? 1 : 0;
    else
        exRenderMode_ = InRange(v, 0, 1) ? v : 0;
}

void COptionData::ApplyEffectLevel() {
    if (!InRange(effectLevel_, 0, 4)) effectLevel_ = kFallbackEffectLevel;
    effectFlags_[kEffectExtendedSettings] = 0;
    const EffectPreset& preset = kEffectPresets[effectLevel_];
    performanceLevel_ = preset.performanceLevel;
    // Copies the whole flag array, so flags changed one by one since the last call are lost.
    std::memcpy(effectFlags_, preset.flags, sizeof effectFlags_);
}

void COptionData::SetDefaults() {
    for (const IntOption& option : kIntOptions) this->*option.field = option.fallback;
    for (int machine = 0; machine < kMachineTypeCount; ++machine)
        unlocked_[machine] = DefaultUnlocked(machine);
    std::memset(seriesCleared_, 0, sizeof seriesCleared_);
    std::memset(reservedFlags_, 0, sizeof reservedFlags_);
    std::memset(courseBgm_, 0, sizeof courseBgm_);
    nameSet_ = 0;
    CopyText(playerName_, sizeof playerName_, kDefaultPlayerName);
    CopyText(raceHostAddress_, sizeof raceHostAddress_, kDefaultRaceHostAddress);
    racePort_ = DefaultRacePort();
    // Must come after the table loop, which sets the effect level that picks the preset.
    ApplyEffectLevel();
    showMinimap_ = 1;
    // Drops pending overrides too, so the next read returns the defaults.
    std::memset(g_hostOverride, 0, sizeof g_hostOverride);
    g_portOverride = -1;
}

// The buffer must have room for kOptionImageBytes.
void COptionData::StoreImage(uint8_t* image) const {
    std::memcpy(image, this, kOptionImageBytes);
}

void COptionData::LoadImage(const uint8_t* image) {
    std::memcpy(this, image, kOptionImageBytes);
    // The bytes may hold anything until this has run, including an effect level past the end of
    // the preset table.
    RepairInvalidValues();
}

// Works field by field, so one bad value does not cost the player the other settings. It only
// changes the record and applies nothing to the device.
void COptionData::RepairInvalidValues() {
    for (const IntOption& option : kIntOptions) {
        int32_t& value = this->*option.field;
        if (!InRange(value, option.low, option.high)) value = option.fallback;
    }
    if (!InRange(performanceLevel_, 0, 2)) performanceLevel_ = 0;
    if (!InRange(effectsCapable_, 0, 1)) effectsCapable_ = 0;
    for (int machine = 0; machine < kMachineTypeCount; ++machine) {
        if (unlocked_[machine] > 1) unlocked_[machine] = DefaultUnlocked(machine);
        if (seriesCleared_[machine] > 1) seriesCleared_[machine] = 0;
    }
    // Reserved and padding bytes are zeroed so that stray bytes from a loaded image are not stored
    // again.
    std::memset(reservedFlags_, 0, sizeof reservedFlags_);
    std::memset(alignment77_, 0, sizeof alignment77_);
    std::memset(alignment233_, 0, sizeof alignment233_);
    // The range reaches two values past the last slot number. SetCourseBgm checks only the slot,
    // so the choice itself is bounded here.
    for (int32_t& choice : courseBgm_)
        if (!InRange(choice, 0, kCourseBgmSlots + 1)) choice = 0;
    if (nameSet_ > 1) nameSet_ = 0;
    // A loaded text may lack its terminating zero, and reading it would then run into the next
    // field.
    playerName_[sizeof playerName_ - 1] = '\0';
    raceHostAddress_[sizeof raceHostAddress_ - 1] = '\0';
    // Port 0 is refused as well, and the network configuration supplies the replacement.
    if (!InRange(racePort_, 1, 65535)) racePort_ = DefaultRacePort();
    for (uint8_t& flag : effectFlags_)
        if (flag > 1) flag = 0;
    if (showMinimap_ > 1) showMinimap_ = 1;
}

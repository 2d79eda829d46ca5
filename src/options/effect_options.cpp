#include "options/effect_options.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/file/file_read.h"
#include "platform/file/replace_file.h"
#include "platform/text/encoding.h"

namespace {

// Far past the file the game writes (about two kilobytes); anything larger is no options file.
constexpr size_t kLargestEffectOptionsFile = size_t(1) << 20;

struct EffectKey {
    const char* text;  // with its '='
    int32_t CEffectOptionEx::*value;
    int32_t fallback;
    int32_t maximum;
};

constexpr EffectKey kEffectKeys[] = {
    {"ENABLE=", &CEffectOptionEx::enable, 0, 1},
    {"BOOSTTAIL=", &CEffectOptionEx::boostTail, 4, 4},
    {"GLARE=", &CEffectOptionEx::glare, 3, 3},
    {"BLUR=", &CEffectOptionEx::blur, 2, 2},
    {"SPARK=", &CEffectOptionEx::spark, 3, 3},
    {"SMOKE=", &CEffectOptionEx::smoke, 3, 3},
    {"MODIFICATION=", &CEffectOptionEx::modification, 2, 2},
    {"FOG=", &CEffectOptionEx::fog, 2, 2},
};

constexpr char kSectionStart[] = "[SECTION]";
constexpr char kSectionEnd[] = "[/SECTION]";
constexpr size_t kMaxLineBytes = 4096;
constexpr char kLineEnd[] = "\r\n";

// The header as the player reads it; written in CP932.
constexpr const char* kHeaderLines[] = {
    "# ■□ 拡張エフェクトオプション設定ファイル □■",
    "#",
    "# このファイルは、ゲーム内の通常のエフェクトオプションを拡張するものです。",
    "# EFFECTの設定がMAX-QUALITYの時のみ有効になり、各エフェクトの細かい",
    "# 振る舞いを調整できます。マシンパワーが不足していて十分なパフォーマンスが得られない",
    "# 環境等でお試し下さい。",
    "# ただしMAX-QUALITYの設定が有効にならない・MAX_QUALITYを設定してもエフェクトが出ない、",
    "# といった環境の場合は、ハードウェアの機能が不足しているため、このファイルによる設定は",
    "# 無効になります。",
    "# 尚、このファイルを有効にした場合は想定外の動作となり、環境によっては",
    "# ただしく動作しない可能性があります。",
    "# このファイルに関する一切の質問にお答えすることは出来ません。",
    "# また、このファイルを設定した場合の動作はサポート対象外となります。",
    "# 以上の事を承諾出来ない方、説明の意味が十分にわからない方は、このファイルの設定を",
    "# 変更しないで下さい。",
    "#",
    "# ◆ 各項目の説明",
    "# ENABLE= : このファイルによる設定を有効にします。0=無効、1=有効",
    "# ※ENABLE=0 の場合、このファイルは設定されていないのと同じ状態になります。",
    "# ※以下の全ての設定は0にした場合、オプション自体が無効となり、ゲーム標準の動作となります。",
    "# BOOSTTAIL= 拡張ブーストエフェクトを有効にします。1=無効、2-4=有効(値が大きいほど綺麗)",
    "# GLARE= 発光エフェクトを設定します。1=無効、2=荒い、3=綺麗",
    "# BLUR= 残像効果を設定します。1=無効、2=有効",
    "# SPARK= 火花エフェクトを設定します。1=なし、2=少ない、3=多い",
    "# SMOKE= 煙エフェクトを設定します。 1=無し、2=少ない、3=多い",
    "# MODIFICATION= 変形アニメーションを設定します。 1=無効、2=有効",
    "# FOG= フォグ効果を設定します。1=無効、2=有効",
    "#",
    "# ※このファイルによる設定がうまくいかない場合、一旦このファイルを削除してください。",
    "#",
};

bool StartsWith(const std::string& line, std::string_view prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

// One line of at most kMaxLineBytes - 1 bytes, without its line end; a longer line comes
// back in pieces. False at the end of the input.
bool ReadLine(std::istream& in, std::string& line) {
    line.clear();
    int c = 0;
    while (line.size() < kMaxLineBytes - 1 && (c = in.get()) != EOF) {
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (c == EOF && line.empty()) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// A decimal number as "%d" scans it, out-of-range numbers stopping at the int limits; without
// a number the value stays as it was.
void ScanInt(const char* text, int32_t& value) {
    char* end = nullptr;
    const long scanned = std::strtol(text, &end, 10);
    if (end == text) return;
    value = scanned > INT32_MAX ? INT32_MAX : scanned < INT32_MIN ? INT32_MIN : int32_t(scanned);
}

}  // namespace

void CEffectOptionEx::SetDefaults() {
    for (const EffectKey& key : kEffectKeys) this->*key.value = key.fallback;
}

bool CEffectOptionEx::Parse(std::istream& in) {
    for (const EffectKey& key : kEffectKeys) this->*key.value = -1;
    bool inSection = false;
    bool closed = false;
    std::string line;
    while (ReadLine(in, line)) {
        // A blank line a player added by hand is no reason to throw their switches away.
        if (line.empty() || line[0] == '#') continue;
        if (!inSection) {
            inSection = StartsWith(line, kSectionStart);
            continue;
        }
        if (StartsWith(line, kSectionEnd)) {
            closed = true;
            break;
        }
        for (const EffectKey& key : kEffectKeys) {
            if (!StartsWith(line, key.text)) continue;
            ScanInt(line.c_str() + std::strlen(key.text), this->*key.value);
            break;
        }
    }
    bool valid = closed;
    for (const EffectKey& key : kEffectKeys) valid = valid && this->*key.value >= 0;
    if (!valid) {
        SetDefaults();
        return false;
    }
    for (const EffectKey& key : kEffectKeys)
        if (this->*key.value > key.maximum) this->*key.value = 0;
    return true;
}

bool CEffectOptionEx::Load() {
    std::string text;
    if (!platform::ReadWholeFile(kEffectOptionsFileName, kLargestEffectOptionsFile, text)) {
        SetDefaults();
        return false;
    }
    std::istringstream file(text);
    return Parse(file);
}

std::string CEffectOptionEx::Format() const {
    std::string text;
    for (const char* line : kHeaderLines) text += platform::Utf8ToCp932(line) + kLineEnd;
    text += std::string(kSectionStart) + kLineEnd;
    for (const EffectKey& key : kEffectKeys)
        text += key.text + std::to_string(this->*key.value) + kLineEnd;
    text += std::string(kSectionEnd) + kLineEnd;
    return text;
}

void CEffectOptionEx::Save() const {
    const std::string text = Format();
    // A line, not a box: the file holds only what the game can make again.
    if (const int error = platform::ReplaceFile(kEffectOptionsFileName, text.data(), text.size()))
        std::fprintf(stderr, "%s cannot be written: %s\n", kEffectOptionsFileName,
                     std::strerror(error));
}

void CEffectOptionEx::LoadOrCreate() {
    if (!Load()) Save();
    if (enable == 0) SetDefaults();
}

CEffectOptionEx& GetEffectOptionEx() {
    static CEffectOptionEx options = [] {
        CEffectOptionEx defaults;
        defaults.SetDefaults();
        return defaults;
    }();
    return options;
}

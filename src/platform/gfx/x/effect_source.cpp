/*
 * Parses the line-based text of an effect into an EffectSource. Run picks a block parser by the
 * keyword that opens a line, and multi-line blocks then read on to their own "end". Names are
 * resolved at once against the blocks already read and stored as list indexes, so parameters,
 * samplers, programs and state groups must come before the states that use them. State groups are
 * copied into the passes and do not appear in the result. The first error stops the run with its
 * line number, and the output may then be partly filled.
 */
#include "platform/gfx/x/effect_source.h"

#include <charconv>
#include <cmath>

namespace platform::gfx {

namespace {

// One accepted word and the number stored for it. Words are matched exactly, including case.
struct NamedValue {
    const char* name;
    uint32_t value;
};

// The device's numbering of the values a state takes.
constexpr NamedValue kBools[] = {{"false", 0}, {"true", 1}};
constexpr NamedValue kTextureOps[] = {{"Disable", 1},  {"SelectArg1", 2}, {"SelectArg2", 3},
                                      {"Modulate", 4}, {"Modulate2x", 5}, {"Add", 7}};
constexpr NamedValue kTextureArgs[] = {
    {"Diffuse", 0}, {"Current", 1}, {"Texture", 2}, {"TFactor", 3}, {"Specular", 4}};
constexpr NamedValue kFilters[] = {{"None", 0}, {"Point", 1}, {"Linear", 2}};
constexpr NamedValue kLightTypes[] = {{"Point", 1}, {"Spot", 2}, {"Directional", 3}};
constexpr NamedValue kSamplerStates[] = {{"MagFilter", 5}, {"MinFilter", 6}, {"MipFilter", 7}};

// What may stand to the right of "=" in a state line; each kind has its own case in ParseValue.
enum class ValueKind : uint8_t {
    kBool,
    kTextureOp,
    kTextureArg,
    kLightType,
    kScalar,  // a number or a float or int parameter
    kColor,   // a float4 parameter
    kVector,  // a float3 parameter
    kMatrix,  // a float4x4 parameter
    kSampler,
    kProgram,  // a program name or null
    kNull,
};

// Describes one state a pass may set. The target selects the case in XEffect::ApplyState, and the
// state number tells apart states that share a target; it is 0 where the target alone is enough.
struct StateRule {
    const char* name;
    EffectStateTarget target;
    uint32_t state;
    // The name must carry an index in brackets if set, and must not if clear.
    bool indexed;
    ValueKind kind;
};

using T = EffectStateTarget;
// For example "ColorOp[1] = Modulate" is stored as target kTextureStage, state 1, index 1, value
// 4.
constexpr StateRule kStateRules[] = {
    {"Lighting", T::kRenderState, 137, false, ValueKind::kBool},
    {"SpecularEnable", T::kRenderState, 29, false, ValueKind::kBool},
    {"WorldTransform", T::kTransform, 256, false, ValueKind::kMatrix},
    {"ViewTransform", T::kTransform, 2, false, ValueKind::kMatrix},
    {"ProjectionTransform", T::kTransform, 3, false, ValueKind::kMatrix},
    {"MaterialAmbient", T::kMaterialAmbient, 0, false, ValueKind::kColor},
    {"MaterialDiffuse", T::kMaterialDiffuse, 0, false, ValueKind::kColor},
    {"MaterialSpecular", T::kMaterialSpecular, 0, false, ValueKind::kColor},
    {"MaterialPower", T::kMaterialPower, 0, false, ValueKind::kScalar},
    {"LightType", T::kLightType, 0, true, ValueKind::kLightType},
    {"LightAmbient", T::kLightAmbient, 0, true, ValueKind::kColor},
    {"LightDiffuse", T::kLightDiffuse, 0, true, ValueKind::kColor},
    {"LightSpecular", T::kLightSpecular, 0, true, ValueKind::kColor},
    {"LightDirection", T::kLightDirection, 0, true, ValueKind::kVector},
    {"LightRange", T::kLightRange, 0, true, ValueKind::kScalar},
    {"LightEnable", T::kLightEnable, 0, true, ValueKind::kBool},
    {"ColorOp", T::kTextureStage, 1, true, ValueKind::kTextureOp},
    {"ColorArg1", T::kTextureStage, 2, true, ValueKind::kTextureArg},
    {"ColorArg2", T::kTextureStage, 3, true, ValueKind::kTextureArg},
    {"AlphaOp", T::kTextureStage, 4, true, ValueKind::kTextureOp},
    {"AlphaArg1", T::kTextureStage, 5, true, ValueKind::kTextureArg},
    {"AlphaArg2", T::kTextureStage, 6, true, ValueKind::kTextureArg},
    {"Sampler", T::kSampler, 0, true, ValueKind::kSampler},
    {"VertexShader", T::kVertexShader, 0, false, ValueKind::kProgram},
    {"PixelShader", T::kPixelShader, 0, false, ValueKind::kNull},
};

// Lights, texture stages and samplers a pass may name.
constexpr uint32_t kMaxStateIndex = 7;

struct TypeName {
    const char* name;
    EffectParamType type;
};
constexpr TypeName kTypeNames[] = {
    {"float", EffectParamType::kFloat},   {"float2", EffectParamType::kFloat2},
    {"float3", EffectParamType::kFloat3}, {"float4", EffectParamType::kFloat4},
    {"int", EffectParamType::kInt},       {"float4x4", EffectParamType::kFloat4x4},
};

std::string_view Trim(std::string_view s) {
    // Dropping the carriage return lets text with CRLF line ends parse like text with plain
    // newlines.
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Splits off the first blank-separated word.
std::string_view NextWord(std::string_view& s) {
    // Advances the caller's view past the word: "a = b" yields "a" and leaves "= b". At the end of
    // the text it yields an empty word, which callers use to detect a missing part.
    s = Trim(s);
    const size_t end = s.find_first_of(" \t");
    const std::string_view word = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : Trim(s.substr(end));
    return word;
}

bool ParseFloat(std::string_view word, float& out) {
    if (word.empty()) return false;
    const char* first = word.data();
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, word.data() + word.size(), out);
    // The whole word must be used up, so "1.5x" fails. The finite test refuses "inf" and "nan",
    // which std::from_chars would take.
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

template <size_t N>
bool Lookup(const NamedValue (&table)[N], std::string_view name, uint32_t& out) {
    // On a miss the output keeps its old value and the caller reports the error.
    for (const NamedValue& entry : table) {
        if (name == entry.name) {
            out = entry.value;
            return true;
        }
    }
    return false;
}

// Reads "<name>"; empty when the word is not in angle brackets.
std::string_view Reference(std::string_view word) {
    // Three characters is the shortest valid form, as in "<a>". The empty result for anything else
    // matches no block, because block and parameter names cannot be empty.
    if (word.size() < 3 || word.front() != '<' || word.back() != '>') return {};
    return word.substr(1, word.size() - 2);
}

// Parameter names are pasted into GLSL macros, so only letters, digits and underscores pass, with
// no digit in front.
bool IsIdentifier(std::string_view word) {
    if (word.empty() || (word[0] >= '0' && word[0] <= '9')) return false;
    for (char c : word) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Holds views into the caller's text, which must stay alive while it runs. Finished blocks are
// moved into the output as they are read, which is what later lookups search.
class Parser {
public:
    Parser(std::string_view text, EffectSource& out) : rest_(text), out_(out) {}

    bool Run(std::string& error) {
        while (NextLine()) {
            std::string_view words = line_;
            const std::string_view keyword = NextWord(words);
            bool ok = false;
            if (keyword == "parameter")
                ok = ParseParameter(words);
            else if (keyword == "sampler")
                ok = ParseSampler(words);
            else if (keyword == "shared")
                ok = ParseShared(words);
            else if (keyword == "program")
                ok = ParseProgram(words);
            else if (keyword == "states")
                ok = ParseStateGroup(words);
            else if (keyword == "technique")
                ok = ParseTechnique(words);
            else
                ok = Fail({"unknown block '", keyword, "'"});
            // Every block parser that returns false has recorded a message through Fail, so the
            // loop can just stop.
            if (!ok) break;
        }
        // A text without a technique parses but could never be begun, so it counts as an error. It
        // concerns no single line and carries no line number.
        if (error_.empty() && out_.techniques.empty()) error_ = "no technique";
        error = error_;
        return error_.empty();
    }

private:
    // The next line that is neither blank nor a comment, trimmed.
    bool NextLine() {
        // Skips lines that start with "#". GLSL blocks read raw lines instead, so their
        // preprocessor lines are not lost as comments.
        while (NextRawLine()) {
            line_ = Trim(rawLine_);
            if (!line_.empty() && line_[0] != '#') return true;
        }
        return false;
    }

    bool NextRawLine() {
        if (rest_.empty()) return false;
        const size_t end = rest_.find('\n');
        // A last line without a newline is still returned: the end is then npos and the view takes
        // all that is left.
        rawLine_ = rest_.substr(0, end);
        rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
        // Blank and comment lines count too, so the number in a message matches the line in the
        // text.
        ++lineNumber_;
        return true;
    }

    // The message is the parts joined.
    bool Fail(std::initializer_list<std::string_view> parts) {
        // The first message wins. An inner check such as ExpectEnd may already have reported the
        // exact problem when its caller calls Fail with a more general one. The result is false in
        // either case, so callers can return it directly.
        if (!error_.empty()) return false;
        error_ = "line " + std::to_string(lineNumber_) + ": ";
        for (std::string_view part : parts) error_.append(part);
        return false;
    }

    bool ExpectEnd(std::string_view words) {
        return Trim(words).empty() || Fail({"unexpected '", Trim(words), "'"});
    }

    // "NAME" alone on the block's opening line, not taken yet among the given names.
    template <class List>
    bool BlockName(std::string_view words, const List& taken, std::string& name) {
        // The view is this function's own copy, so the caller's words do not move on.
        name = std::string(NextWord(words));
        if (!IsIdentifier(name)) return Fail({"a block needs a name"});
        if (!ExpectEnd(words)) return false;
        // Names need to be unique only within their own list: a sampler and a program may share
        // one.
        for (const auto& item : taken)
            if (item.name == name) return Fail({"'", name, "' is defined twice"});
        return true;
    }

    // GLSL lines up to a line that is only "end"; kept as written.
    bool ReadGlsl(std::string& glsl) {
        glsl.clear();
        while (NextRawLine()) {
            // The test ignores blanks around the word, so no line of program text may consist of
            // "end" alone.
            if (Trim(rawLine_) == "end") return true;
            glsl.append(rawLine_).push_back('\n');
        }
        return Fail({"program text without 'end'"});
    }

    bool ParseParameter(std::string_view words) {
        // The form is type, name, then an optional ": SEMANTIC" and an optional "= numbers", in
        // that order, as in "float3 dir : DIRECTION = 0 0 1".
        EffectParameterSource parameter;
        const std::string_view typeName = NextWord(words);
        bool typeKnown = false;
        for (const TypeName& t : kTypeNames) {
            if (typeName == t.name) {
                parameter.type = t.type;
                typeKnown = true;
            }
        }
        if (!typeKnown) return Fail({"unknown parameter type '", typeName, "'"});
        parameter.name = std::string(NextWord(words));
        if (!IsIdentifier(parameter.name)) return Fail({"a parameter needs a name"});
        if (FindParameter(parameter.name) >= 0)
            return Fail({"'", parameter.name, "' is defined twice"});
        // From here on this holds the first word not yet used up. Each optional part replaces it
        // with the word that follows, so anything left at the end is an error.
        std::string_view word = NextWord(words);
        if (word == ":") {
            parameter.semantic = std::string(NextWord(words));
            if (!IsIdentifier(parameter.semantic)) return Fail({"a semantic needs a name"});
            word = NextWord(words);
        }
        if (word == "=") {
            const int count = ComponentCount(parameter.type);
            const std::string countText = std::to_string(count);
            // Exactly as many numbers as the type has components, 16 for a matrix. One too few
            // fails here, and one too many is caught as an unexpected word below.
            for (int i = 0; i < count; ++i) {
                if (!ParseFloat(NextWord(words), parameter.value[static_cast<size_t>(i)]))
                    return Fail({"'", parameter.name, "' needs ", countText, " numbers"});
            }
            // Ints are stored as floats, so "3.0" is accepted and "2.5" is not.
            if (parameter.type == EffectParamType::kInt &&
                parameter.value[0] != std::trunc(parameter.value[0]))
                return Fail({"'", parameter.name, "' is an int"});
            word = NextWord(words);
        }
        if (!word.empty()) return Fail({"unexpected '", word, "'"});
        out_.parameters.push_back(std::move(parameter));
        return true;
    }

    bool ParseSampler(std::string_view words) {
        EffectSamplerSource sampler;
        if (!BlockName(words, out_.samplers, sampler.name)) return false;
        while (NextLine()) {
            // Only now does the sampler join the output, so a block that breaks off is never
            // added.
            if (line_ == "end") {
                out_.samplers.push_back(std::move(sampler));
                return true;
            }
            std::string_view rest = line_;
            const std::string_view name = NextWord(rest);
            EffectSamplerSource::State state{};
            if (!Lookup(kSamplerStates, name, state.state))
                return Fail({"unknown sampler state '", name, "'"});
            // Relies on || running left to right, as each NextWord call takes the next word: first
            // "=", then the filter, then nothing more.
            if (NextWord(rest) != "=" || !Lookup(kFilters, NextWord(rest), state.value) ||
                !ExpectEnd(rest))
                return Fail({"'", name, "' needs a filter"});
            sampler.states.push_back(state);
        }
        return Fail({"sampler without 'end'"});
    }

    bool ParseShared(std::string_view words) {
        // A flag is needed because an empty shared block leaves the same empty text as no block at
        // all.
        if (sharedSeen_) return Fail({"'shared' is defined twice"});
        sharedSeen_ = true;
        return ExpectEnd(words) && ReadGlsl(out_.sharedGlsl);
    }

    bool ParseProgram(std::string_view words) {
        EffectProgramSource program;
        if (!BlockName(words, out_.programs, program.name)) return false;
        // The GLSL is not examined here; errors in it show up when the device compiles the
        // program.
        if (!ReadGlsl(program.glsl)) return false;
        out_.programs.push_back(std::move(program));
        return true;
    }

    bool ParseStateGroup(std::string_view words) {
        EffectPassSource group;
        if (!BlockName(words, groups_, group.name)) return false;
        if (!ParseStates(group.states)) return false;
        // Added after its states are parsed, so a group may use earlier groups but not itself.
        groups_.push_back(std::move(group));
        return true;
    }

    bool ParseTechnique(std::string_view words) {
        EffectTechniqueSource technique;
        if (!BlockName(words, out_.techniques, technique.name)) return false;
        while (NextLine()) {
            std::string_view rest = line_;
            const std::string_view keyword = NextWord(rest);
            if (keyword == "end" && rest.empty()) {
                // XEffect relies on this: a technique that can be begun has at least one pass.
                if (technique.passes.empty()) return Fail({"a technique needs a pass"});
                out_.techniques.push_back(std::move(technique));
                return true;
            }
            if (keyword != "pass") return Fail({"expected 'pass' or 'end'"});
            EffectPassSource pass;
            // Pass names have to differ only within their technique.
            if (!BlockName(rest, technique.passes, pass.name)) return false;
            if (!ParseStates(pass.states)) return false;
            technique.passes.push_back(std::move(pass));
        }
        return Fail({"technique without 'end'"});
    }

    // "STATE = VALUE" and "use GROUP" lines up to "end".
    bool ParseStates(std::vector<EffectStateSource>& states) {
        while (NextLine()) {
            if (line_ == "end") return true;
            std::string_view rest = line_;
            const std::string_view first = NextWord(rest);
            if (first == "use") {
                // A "use" line adds the group's states at this point, so lines after it can
                // override them.
                if (!UseGroup(NextWord(rest), states) || !ExpectEnd(rest)) return false;
                continue;
            }
            EffectStateSource state;
            if (!ParseState(first, rest, state)) return false;
            states.push_back(state);
        }
        return Fail({"pass without 'end'"});
    }

    bool UseGroup(std::string_view name, std::vector<EffectStateSource>& states) {
        for (const EffectPassSource& group : groups_) {
            if (group.name == name) {
                // Copies the states, with any nested groups already expanded, so the finished
                // effect needs no notion of groups.
                states.insert(states.end(), group.states.begin(), group.states.end());
                return true;
            }
        }
        return Fail({"no state group '", name, "'"});
    }

    bool ParseState(std::string_view target, std::string_view rest, EffectStateSource& state) {
        uint32_t index = 0;
        bool indexed = false;
        const size_t bracket = target.find('[');
        if (bracket != std::string_view::npos) {
            const std::string_view digits = target.substr(bracket + 1);
            // What follows the bracket must be one digit and "]": "LightType[7]" passes, while
            // "[8]", "[10]" and "[]" fail.
            if (digits.size() != 2 || digits[1] != ']' || digits[0] < '0' ||
                digits[0] > char('0' + kMaxStateIndex))
                return Fail({"bad index in '", target, "'"});
            index = static_cast<uint32_t>(digits[0] - '0');
            indexed = true;
            // Cut down to the bare name, since the rule table lists states without brackets.
            target = target.substr(0, bracket);
        }
        const StateRule* rule = nullptr;
        for (const StateRule& r : kStateRules)
            if (target == r.name) rule = &r;
        if (!rule) return Fail({"unknown state '", target, "'"});
        // Checks both ways: "Lighting[0]" and "LightRange" without an index are both refused.
        if (indexed != rule->indexed)
            return Fail({rule->name, (rule->indexed ? " needs" : " takes no"), " index"});
        if (NextWord(rest) != "=") return Fail({"expected '=' after ", rule->name});
        const std::string_view value = NextWord(rest);
        if (!ExpectEnd(rest)) return false;
        state.target = rule->target;
        state.state = rule->state;
        state.index = index;
        // Fills in the value, the number or the source, depending on the kind of the rule.
        if (!ParseValue(*rule, value, state))
            return Fail({"bad value '", value, "' for ", rule->name});
        return true;
    }

    bool ParseValue(const StateRule& rule, std::string_view value, EffectStateSource& state) {
        switch (rule.kind) {
            case ValueKind::kBool:
                return Lookup(kBools, value, state.value);
            case ValueKind::kTextureOp:
                return Lookup(kTextureOps, value, state.value);
            case ValueKind::kTextureArg:
                return Lookup(kTextureArgs, value, state.value);
            case ValueKind::kLightType:
                return Lookup(kLightTypes, value, state.value);
            case ValueKind::kScalar:
                // A literal is tried first. A reference starts with "<" and so cannot be mistaken
                // for a number.
                if (ParseFloat(value, state.number)) return true;
                return ParameterOf(value, {EffectParamType::kFloat, EffectParamType::kInt}, state);
            case ValueKind::kColor:
                return ParameterOf(value, {EffectParamType::kFloat4}, state);
            case ValueKind::kVector:
                // A float4 is accepted as well; only its first three components are used for the
                // direction.
                return ParameterOf(value, {EffectParamType::kFloat3, EffectParamType::kFloat4},
                                   state);
            case ValueKind::kMatrix:
                return ParameterOf(value, {EffectParamType::kFloat4x4}, state);
            case ValueKind::kSampler: {
                // Without angle brackets the name is empty and the search finds nothing.
                const std::string_view name = Reference(value);
                for (size_t i = 0; i < out_.samplers.size(); ++i) {
                    if (out_.samplers[i].name == name) {
                        state.source = static_cast<int>(i);
                        return true;
                    }
                }
                return false;
            }
            case ValueKind::kProgram:
                // Leaves the source as the state was constructed. Program names are written bare,
                // unlike the bracketed sampler and parameter references.
                if (value == "null") return true;
                for (size_t i = 0; i < out_.programs.size(); ++i) {
                    if (out_.programs[i].name == value) {
                        state.source = static_cast<int>(i);
                        return true;
                    }
                }
                return false;
            case ValueKind::kNull:
                // "null" is the one value allowed, and nothing is stored for it.
                return value == "null";
        }
        return false;
    }

    bool ParameterOf(std::string_view value, std::initializer_list<EffectParamType> types,
                     EffectStateSource& state) {
        // A malformed reference, an unknown name and a parameter of the wrong type all end in the
        // same "bad value" message from ParseState.
        const int found = FindParameter(Reference(value));
        if (found < 0) return false;
        for (EffectParamType type : types) {
            if (out_.parameters[static_cast<size_t>(found)].type == type) {
                state.source = found;
                return true;
            }
        }
        return false;
    }

    // Sees only parameters read so far, which is what makes declaration before use a rule. It also
    // serves as the duplicate check.
    int FindParameter(std::string_view name) const {
        for (size_t i = 0; i < out_.parameters.size(); ++i)
            if (out_.parameters[i].name == name) return static_cast<int>(i);
        return -1;
    }

    std::string_view rest_;
    std::string_view rawLine_;
    std::string_view line_;
    int lineNumber_ = 0;
    EffectSource& out_;
    // Needed only while parsing, so it stays here rather than in the output.
    std::vector<EffectPassSource> groups_;
    bool sharedSeen_ = false;
    std::string error_;
};

}  // namespace

// Counts floats, not bytes. It sets how many numbers an initial value needs, how many bytes
// SetValue accepts and how much of a value is uploaded, so a new type must be added here too.
int ComponentCount(EffectParamType type) {
    switch (type) {
        case EffectParamType::kFloat2:
            return 2;
        case EffectParamType::kFloat3:
            return 3;
        case EffectParamType::kFloat4:
            return 4;
        case EffectParamType::kFloat4x4:
            return 16;
        case EffectParamType::kFloat:
        case EffectParamType::kInt:
            return 1;
    }
    return 1;
}

bool ParseEffectSource(std::string_view text, EffectSource& out, std::string& error) {
    // Starts from an empty source, so nothing left from an earlier parse can satisfy a name lookup
    // or cause a false duplicate.
    out = EffectSource{};
    return Parser(text, out).Run(error);
}

}  // namespace platform::gfx

// "effectOptionEx.ini": eight switches that refine the effects under "MAX-QUALITY". For every
// value but enable, 0 leaves the game's standard behaviour and 1 turns the effect off.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

constexpr char kEffectOptionsFileName[] = "effectOptionEx.ini";

class CEffectOptionEx {
public:
    int32_t enable;
    int32_t boostTail;
    int32_t glare;
    int32_t blur;
    int32_t spark;
    int32_t smoke;
    int32_t modification;
    int32_t fog;

    void SetDefaults();
    // Writes the file with the current values; a line on stderr when it cannot be written.
    void Save() const;
    // Reads the file; false, with the defaults in place, when it is missing or invalid.
    bool Load();
    // Load; an unreadable file is written anew with the defaults; a file that is not enabled
    // leaves the defaults in force.
    void LoadOrCreate();

    // The reading rules over the file's text (LF or CRLF line ends).
    bool Parse(std::istream& in);
    // The file's bytes: a CP932 header and CRLF line ends.
    std::string Format() const;
};

CEffectOptionEx& GetEffectOptionEx();

// A key=value settings file: each line is split into a key and a value and handed to OnKey.
#pragma once

#include <istream>
#include <string>

class CConfigFile {
public:
    virtual ~CConfigFile() = default;
    // False when the file cannot be opened; what was set before stays.
    bool Load(const char* path);
    void Read(std::istream& in);

protected:
    virtual void OnKey(const std::string& key, const std::string& value) = 0;
};

// A decimal number read as atoi reads it (leading blanks, a sign, digits up to the first
// other character, 0 without digits), held to the int32 range instead of overflowing.
int ParseConfigInt(const std::string& text);

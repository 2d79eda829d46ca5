/*
 * Splits settings text into keys and values and hands each pair to the derived class through
 * OnKey. Load takes the whole file into memory and passes it to Read, which also accepts any other
 * stream.
 */
#include "net/config_file.h"

#include <cstdint>
#include <sstream>

#include "platform/file/file_read.h"

namespace {

// A configuration file is a few short lines; one past this size is not read.
constexpr size_t kLargestConfigFile = size_t(1) << 20;

// Counting '\r' as blank keeps it off the end of values in files with CRLF line ends.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string Trim(const std::string& text, size_t begin, size_t end) {
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

bool CConfigFile::Load(const char* path) {
    std::string text;
    if (!platform::ReadWholeFile(path, kLargestConfigFile, text)) return false;
    std::istringstream in(text);
    Read(in);
    return true;
}

void CConfigFile::Read(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        // The first "=" splits, so a value may contain more of them: "a=b=c" gives "a" and "b=c".
        size_t split = line.find('=');
        // Without "=" the key ends at the first blank after it, so an indented line still reads.
        if (split == std::string::npos) {
            const size_t keyStart = line.find_first_not_of(" \t");
            // The search starts at the key, past the indent: "  port 80" splits at position 6.
            if (keyStart != std::string::npos) split = line.find_first_of(" \t", keyStart);
        }
        // Empty lines and single words are skipped, but "=5" still reaches OnKey with an empty
        // key.
        if (split == std::string::npos) continue;
        OnKey(Trim(line, 0, split), Trim(line, split + 1, line.size()));
    }
}

int ParseConfigInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow. The negative limit is one
        // larger in size, which lets -2147483648 come out exactly.
        if (value > INT32_MAX) {
            value = negative ? -int64_t(INT32_MIN) : INT32_MAX;
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

/*
 * Parses plain C strings: cuts an extension in place, finds a number inside a text, and splits a
 * line into fixed-size fields in the caller's storage.
 */
#include "base/text_fields.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/text/encoding.h"

namespace {

// "The string exceeded the processing limit!!", in CP932.
constexpr char kTooManyFields[] =
    "\x95\xb6\x8e\x9a\x97\xf1\x82\xaa\x8f\x88\x97\x9d\x8c\xc0\x8a\x45\x82\xf0\x92\xb4\x82\xa6"
    "\x82\xdc\x82\xb5\x82\xbd\x81\x49\x81\x49";

}  // namespace

bool StripExtension(char* text) {
    char* dot = std::strrchr(text, '.');
    if (!dot) return false;
    *dot = '\0';
    return true;
}

double ParseFirstNumber(const char* text) {
    const char* start = std::strpbrk(text, "0123456789-");
    double value = 0.0;
    // "abc12.5x" gives 12.5; a '-' with no number after it fails the scan and gives 0.0.
    if (!start || std::sscanf(start, "%lf", &value) != 1) return 0.0;
    return value;
}

bool twAnalyzeStr(const char* line, TextFields& fields, int& count, char delimiter) {
    if (!line || line[0] == '\0') return false;
    // Clearing every field first lets callers read fields beyond count as empty strings. When the
    // split fails, count keeps its old value.
    for (char* field : fields) field[0] = '\0';
    int f = 0;
    int length = 0;  // characters written to field f
    int taken = 0;   // characters of the line in field f, kept or cut
    auto close = [&] {
        // A field holding only "," becomes empty but still counts as a field.
        if (length > 0 && fields[f][length - 1] == ',') --length;
        fields[f][length] = '\0';
        ++f;
        length = taken = 0;
    };
    for (const char* p = line; *p != '\0' && *p != '\n'; ++p) {
        if (f >= kMaxTextFields) {
            std::fputs("erorr::twAnalyzeStr()\n", stderr);
            std::fputs((platform::Cp932ToUtf8(kTooManyFields) + "\n").c_str(), stderr);
            return false;
        }
        if (*p == delimiter || *p == '\t') {
            if (taken > 0) close();
            continue;
        }
        ++taken;
        if (length < kTextFieldSize - 1) fields[f][length++] = *p;
    }
    // The last field usually has no separator behind it to close it.
    if (taken > 0) close();
    count = f;
    return true;
}

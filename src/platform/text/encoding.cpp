/*
 * Both directions share one iconv loop that converts through a small stack buffer and appends each
 * filled part to the result. When iconv cannot open the pair of encodings, the input comes back
 * unchanged.
 */
#include "platform/text/encoding.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

std::string Convert(std::string_view in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    char buffer[256];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, dst);
        // E2BIG means only that the 256-byte buffer filled up: iconv has already advanced src and
        // srcLeft, so the next round carries on from there.
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // An unconvertible or cut-off sequence: mark it and skip one byte.
            out += '?';
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) { return Convert(cp932, "UTF-8", "CP932"); }
std::string Utf8ToCp932(std::string_view utf8) { return Convert(utf8, "CP932", "UTF-8"); }

}  // namespace platform

// The game's byte strings are CP932; the outside world (SDL, FreeType, terminals) is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Bytes that do not convert become '?'.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace platform

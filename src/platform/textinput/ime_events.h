// For the window layer and the tests: one SDL event handed to the edit line.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

namespace platform {

void HandleImeEvent(const SDL_Event& event, void* user);
// UTF-8 to CP932, a character that has no CP932 form dropped whole.
std::string Utf8ToCp932Dropping(std::string_view utf8);
// The byte offset in the CP932 form of the UTF-8 text where its character `index` begins.
size_t Cp932OffsetOfCharacter(std::string_view utf8, int index);

}  // namespace platform

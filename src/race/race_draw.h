// The race picture until the HUD is drawn: the course, the machines and one line of text.
#pragma once

#include <cstddef>

// The line of text the race shows for its current phase.
void FormatRaceStatus(char* text, size_t size);

// The race host's IPv4 address as the two address entries edit it: four numbers read from
// the option data and written back as "a.b.c.d".
#pragma once

#include <cstdint>

constexpr int kHostAddressNumbers = 4;
constexpr int32_t kHostAddressNumberMax = 255;

// The stored address (a lobby's one-shot address is taken, and so dropped) split at its dots;
// anything but four fields gives 0.0.0.0, and each number is held within 0..255.
void ReadRaceHostNumbers(int32_t (&numbers)[kHostAddressNumbers]);
// Stores "a.b.c.d" of the four numbers as the race host address.
void StoreRaceHostNumbers(const int32_t (&numbers)[kHostAddressNumbers]);

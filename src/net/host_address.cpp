/*
 * Turns the stored race host address into four numbers for editing and back into dotted text.
 * Without option data the read gives zeros and the store does nothing.
 */
#include "net/host_address.h"

#include <cstdio>
#include <cstring>

#include "base/text_fields.h"
#include "options/option_data.h"

namespace {
constexpr size_t kAddressLength = 15;  // "255.255.255.255"
}

void ReadRaceHostNumbers(int32_t (&numbers)[kHostAddressNumbers]) {
    // Zeroed first, so each early return below leaves 0.0.0.0.
    for (int32_t& number : numbers) number = 0;
    if (!g_optionData) return;
    char address[kAddressLength + 1] = {};
    // Copies at most 15 characters; the sixteenth byte stays zero and ends the text.
    std::strncpy(address, g_optionData->GetRaceHostAddress(), kAddressLength);
    TextFields fields;
    int count = 0;
    // A text such as "1.2.3" has three fields and leaves the zeros.
    if (!twAnalyzeStr(address, fields, count, '.') || count != kHostAddressNumbers) return;
    for (int i = 0; i < kHostAddressNumbers; ++i) {
        // An old save may hold numbers no entry can show.
        const double value = ParseFirstNumber(fields[i]);
        numbers[i] = value < 0                       ? 0
                     : value > kHostAddressNumberMax ? kHostAddressNumberMax
                                                     : int32_t(value);
    }
}

void StoreRaceHostNumbers(const int32_t (&numbers)[kHostAddressNumbers]) {
    if (!g_optionData) return;
    char address[48];  // room for four int32 texts; numbers of 0..255 make 15 at most
    std::snprintf(address, sizeof address, "%d.%d.%d.%d", numbers[0], numbers[1], numbers[2],
                  numbers[3]);
    g_optionData->SetRaceHostAddress(address);
}

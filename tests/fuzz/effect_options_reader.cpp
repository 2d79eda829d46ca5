// The "effectOptionEx.ini" reader: any text gives either valid values or the defaults.
#include <cstdlib>
#include <sstream>
#include <string>

#include "options/effect_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    CEffectOptionEx options{};
    options.Parse(text);
    const int32_t values[] = {options.enable, options.boostTail,    options.glare,
                              options.blur,   options.spark,        options.smoke,
                              options.modification, options.fog};
    // Each maximum belongs to the value at the same position above, so both lists and the loop
    // count of 8 must change together; boostTail, second in both, passes at 4 and aborts at 5.
    const int32_t maxima[] = {1, 4, 3, 2, 3, 3, 2, 2};
    for (int i = 0; i < 8; ++i)
        if (values[i] < 0 || values[i] > maxima[i]) std::abort();
    return 0;
}

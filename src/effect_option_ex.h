// The effect refinements of "effectOptionEx.ini" (stand-in: the defaults only).
#pragma once

#include <cstdint>

struct CEffectOptionEx {
    int32_t enable = 0;
    int32_t boostTail = 4;
    int32_t glare = 3;
    int32_t blur = 2;
    int32_t spark = 3;
    int32_t smoke = 3;
    int32_t modification = 2;  // transform animation: 1 off, 2 on
    int32_t fog = 2;
};

CEffectOptionEx& GetEffectOptionEx();

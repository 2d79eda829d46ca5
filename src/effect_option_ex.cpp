/*
 * Holds the one shared effect-option record, built on first use.
 */
#include "effect_option_ex.h"

CEffectOptionEx& GetEffectOptionEx() {
    static CEffectOptionEx g_effectOptionEx;
    return g_effectOptionEx;
}

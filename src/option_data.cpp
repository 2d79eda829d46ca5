/*
 * Holds the option record; SetDefaults replaces all of it at once.
 */
#include "option_data.h"

COptionData g_optionRecord;
COptionData* g_optionData = nullptr;

void COptionData::SetDefaults() { *this = COptionData(); }

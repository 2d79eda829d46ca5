// The entry rooms' machine icons: each machine type from its side, in its team colours.
#pragma once

#include "builder.h"

namespace content {

// 64 x 32, nose to the right, wheels on the bottom rows.
Bytes MachineIcon(int type);

}  // namespace content

// The mouse cursor's display count: shown while it is 0 or more.
#pragma once

namespace platform {

// Raises (show) or lowers the count by one and returns the new count.
int ShowCursor(bool show);

}  // namespace platform

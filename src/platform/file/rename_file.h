// Moving a file to a name that must not be taken: what already stands under the new name is
// never replaced.
#pragma once

#include <string>

namespace platform {

// 0 when from now stands under to; EEXIST when to is taken (nothing moves), else the errno
// value of the failed step.
int RenameWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace platform

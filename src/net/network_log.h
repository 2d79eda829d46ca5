// "network.log": one line per network step or failure, "[seconds since 1970] " and the text.
// Text from the network only ever goes in as a "%s" argument.
#pragma once

#include <functional>
#include <string>

// printf-style; the text is cut at 1023 characters and brings its own line end.
void WriteNetworkLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests watch each line's formatted text as it is written.
void SetNetworkLogTap(std::function<void(const std::string& text)> tap);

#include "save/write_failure.h"

#include <cstdio>
#include <cstring>

#include "platform/window/window.h"

std::string UnwrittenFileText(const std::string& name, int error) {
    // The locale-free description, so the box reads the same on every system.
    const char* reason = strerrordesc_np(error);
    return name + " could not be written: " +
           (reason ? std::string(reason) : "error " + std::to_string(error)) + ".";
}

void ReportUnwrittenFile(const std::string& name, int error) {
    ReportFileFailure(UnwrittenFileText(name, error));
}

void ReportFileFailure(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    platform::ShowMessageBox(nullptr, text.c_str(), "Error",
                             platform::kMbOk | platform::kMbIconError);
}

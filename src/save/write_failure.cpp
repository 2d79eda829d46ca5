/*
 * Builds the text for a failed file operation and shows it, on stderr and in a message box.
 */
#include "save/write_failure.h"

#include <cstdio>
#include <cstring>

#include "platform/window/window.h"

// For example "save.dat could not be written: Permission denied."
std::string FileFailureText(const std::string& name, const std::string& what, int error) {
    // The locale-free description, so the box reads the same on every system.
    const char* reason = strerrordesc_np(error);
    // An error number without a description gives a null reason, and the number itself is shown
    // instead.
    return name + " " + what + ": " +
           (reason ? std::string(reason) : "error " + std::to_string(error)) + ".";
}

void ReportUnwrittenFile(const std::string& name, int error) {
    ReportFileFailure(FileFailureText(name, "could not be written", error));
}

void ReportFileFailure(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    platform::ShowMessageBox(nullptr, text.c_str(), "Error",
                             platform::kMbOk | platform::kMbIconError);
}

// A file the player keeps (the save, a chosen replay) that could not be written, or a chosen
// replay that could not be loaded: said in a message box, so the loss is not found out only
// at the next start or as a silent return to the menu. The old file stays.
#pragma once

#include <string>

// "NAME WHAT: why." with why the error in English, the way every such box reads.
std::string FileFailureText(const std::string& name, const std::string& what, int error);
// Shows the box ("Error") saying that the file could not be written, and returns; the game
// goes on.
void ReportUnwrittenFile(const std::string& name, int error);
// The same box with a text of its own, naming the file and why.
void ReportFileFailure(const std::string& text);

// A file the player keeps (the save, a chosen replay) that could not be written, or a chosen
// replay that could not be loaded: said in a message box, so the loss is not found out only
// at the next start or as a silent return to the menu. The old file stays.
#pragma once

#include <string>

// The text of the box: the file's name and why it failed, in English.
std::string UnwrittenFileText(const std::string& name, int error);
// Shows the box ("Error") and returns; the game goes on.
void ReportUnwrittenFile(const std::string& name, int error);
// The same box with a text of its own, naming the file and why.
void ReportFileFailure(const std::string& text);

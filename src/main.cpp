// The program's entry.
#include <string>

#include "app/app_frame.h"
#include "platform/window/clock.h"

int main(int argc, char** argv) {
    // Before anything is read or written: the game's files live beside the program.
    platform::EnterProgramFolder();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return RunGame(commandLine);
}

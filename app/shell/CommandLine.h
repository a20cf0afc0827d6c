#pragma once
#include <string>

#include "app/shell/SimArguments.h"

struct ParsedCommandLine {
    std::string line;  // for the switch reader
    SimOptions sim;    // filled when the line asks for a batch
};
// Joins the arguments after the program name with single blanks; "-sim" hands
// the words after it to the batch's parser, which says how many it took. In a
// batch a word of the line that is not a switch is kept as the run's usage
// error.
ParsedCommandLine BuildCommandLine(int argc, char** argv);

struct CommandSwitches {
    // "-b": every dromer plays on the AI plans from the start.
    bool autopilot = false;
};
// Reads the switches of the command line: "-b" into the value returned, and
// "-f", "-m", "-s", "-w" into the application's flags.
CommandSwitches ParseCommandSwitches(const char* line);

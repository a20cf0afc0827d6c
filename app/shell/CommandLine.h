#pragma once
#include <string>

// Joins the arguments after the program name with single blanks; "-sim" hands
// the words after it to the batch runner's parser, which says how many it took.
// In batch mode a word of the line that is not a switch is kept as the run's
// usage error.
std::string BuildCommandLine(int argc, char** argv);

struct CommandSwitches {
    // "-b": every dromer plays on the AI plans from the start.
    bool autopilot = false;
};
// Reads the switches of the command line: "-b" into the value returned, and
// "-f", "-m", "-s", "-w" into the application's flags.
CommandSwitches ParseCommandSwitches(const char* line);

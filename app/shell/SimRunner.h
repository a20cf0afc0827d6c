#pragma once
// The batch simulation's entry points.
#include <cstdint>
#include <string>

// What "-sim" asked for; empty until the parser fills it.
struct SimOptions {
    std::string home;
    std::string away;
    int count = 0;
    uint32_t seed = 1;
    bool fixed = true;    // fixed plans; false: the plans as shipped
    std::string output;   // empty: "sim_results.csv" in the program's folder
    std::string arena;    // empty: the home team's arena
    bool filled = false;  // the record holds a parsed command line
};
extern SimOptions g_SimOptions;

// Parses the words after "-sim"; returns how many of them it took. With fewer
// than three words it takes them all and fills nothing, so the program starts
// interactively; a filled record puts the program in batch mode.
int ParseSimArguments(int wordCount, char** words);
// Runs the batch simulation; returns the process's exit status.
int RunBatchSimulation();

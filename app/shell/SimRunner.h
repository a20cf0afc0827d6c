#pragma once
// The batch simulation's entry points.

// Parses the words after "-sim"; returns how many of them it took.
int ParseSimArguments(int wordCount, char** words);
// Runs the batch simulation; returns the process's exit status.
int RunBatchSimulation();

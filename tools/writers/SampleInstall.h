#pragma once
#include <filesystem>

namespace writers {

// Writes a small installation in the original game's layout into root, made
// entirely by this project. Each subsystem adds the files its loaders read.
// With keepPlayerFiles the game's files are written afresh over an earlier
// installation while the player's own stay: the options (quobe.ini),
// Prefs.txt and the key configuration when present; saves, the career and
// anything else the program writes are never touched either way.
void WriteSampleInstallation(const std::filesystem::path& root, bool keepPlayerFiles = false);

// The files a match reads, under root: sounds, animations and their lists,
// plan symbols, the game configuration, models and plans.
void WriteSampleMatchFiles(const std::filesystem::path& root);

// The folder skeleton of an installation: the data folder and its sub-folders.
void WriteInstallSkeleton(const std::filesystem::path& root);

}  // namespace writers

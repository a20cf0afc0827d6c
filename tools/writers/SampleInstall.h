#pragma once
#include <filesystem>

namespace writers {

// Writes a small installation in the original game's layout into root, made
// entirely by this project. Each subsystem adds the files its loaders read.
void WriteSampleInstallation(const std::filesystem::path& root);

// The files a match reads, under root: sounds, animations and their lists,
// plan symbols, the game configuration, models and plans.
void WriteSampleMatchFiles(const std::filesystem::path& root);

// The folder skeleton of an installation: the data folder and its sub-folders.
void WriteInstallSkeleton(const std::filesystem::path& root);

}  // namespace writers

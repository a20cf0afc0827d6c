#pragma once
#include <filesystem>

namespace writers {

// The pictures of the set-up, team-data, awards, options and save/load
// screens: per team of the sample catalog (read from the data folder's
// "teams.cat", so every team it lists gets its own) the card, slides, texts,
// profiles, arena views, banners and ladder pictures; and the screens' own
// buttons, pages and animations. Each carries its name.
void WriteSampleTeamCards(const std::filesystem::path& root);

}  // namespace writers

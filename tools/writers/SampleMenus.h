#pragma once
#include <filesystem>

namespace writers {

// The menu art of the screens between the lobby and a match: the lobby's
// doors, the lounge's sign and menu, the drome exterior, the pause buttons,
// the jumbotron with "jumbo.txt" and its advertisements, the tournament's
// ending pictures, the key configuration and the multiplayer options. Every
// picture carries its name, and each screen's background a colour of its own.
void WriteSampleMenus(const std::filesystem::path& root);

}  // namespace writers

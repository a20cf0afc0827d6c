#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace writers {

// One object-definition block of a configuration, arena or team file.
struct ObjectBlock {
    ObjectBlock(std::string type_, std::string name_, std::string model_ = "null",
                std::vector<std::string> lines_ = {})
        : type(std::move(type_)),
          name(std::move(name_)),
          model(std::move(model_)),
          lines(std::move(lines_)) {}

    std::string type;
    std::string name;
    std::string model;
    // Lines written between the DefineObject line and EndObjectDefinition,
    // e.g. "SetCollisionObject type = RokBubble radius = 1 centroid = 0 0 0".
    std::vector<std::string> lines;
    // A material list of the model other than its own ("mat = ..."); empty for none.
    std::string material;
};

// The text of a sequence of blocks.
std::string ObjectBlocksText(const std::vector<ObjectBlock>& blocks);

// A team: header values and its ten blocks (five dromers, four body parts,
// the rok). Dromer k gets "SetRatings<set+1> id_RAT_Speed = <ratingBase + 10 * set + k>"
// for each of its three sets unless ratingSets is lower; the goalie (block 2)
// gets goalie sets instead, and with three sets a special goalie set.
struct TeamFileFixture {
    TeamFileFixture() = default;
    TeamFileFixture(std::string name_, std::string environment_ = "ARENA1.ENV",
                    std::string logo_ = "logo.bmp", int ratingBase_ = 10, int ratingSets_ = 3)
        : name(std::move(name_)),
          environment(std::move(environment_)),
          logo(std::move(logo_)),
          ratingBase(ratingBase_),
          ratingSets(ratingSets_) {}

    std::string name = "Test_Team";
    std::string environment = "ARENA1.ENV";
    std::string logo = "logo.bmp";
    std::string dromeExterior = "ext.bmp";
    int ratingBase = 10;
    int ratingSets = 3;
    // The dromers' material list ("mat = ..."); empty for the model's own.
    std::string dromerMaterial;
};
std::string TeamFileText(const TeamFileFixture& team);

// Files inside the data folder (dataDir is the "Data" folder itself).
void WriteGameCfg(const std::filesystem::path& dataDir, const std::string& environment,
                  const std::string& home, const std::string& away);
void WriteConfigFile(const std::filesystem::path& dataDir, const std::string& name,
                     const std::vector<ObjectBlock>& blocks);
void WriteTeamFile(const std::filesystem::path& dataDir, const std::string& fileName,
                   const TeamFileFixture& team);
void WriteTeamsCat(const std::filesystem::path& dataDir, const std::vector<std::string>& teamFiles);

// gauntlet.cfg: a comment, then per home team its name and its opponents.
void WriteGauntletCfg(const std::filesystem::path& dataDir, const std::vector<std::vector<int>>& ladders);

// The objects every match has: cameras, the keyboard, the referee, the sound
// man and the coaches.
std::vector<ObjectBlock> CommonBlocks();
// A small arena: the drome, the rok, both goals and two ramps, with the
// sample models (WriteSampleModels).
std::vector<ObjectBlock> ArenaBlocks();

// game.cfg, common.cfg, ARENA1.ENV, two team files, teams.cat and gauntlet.cfg.
void WriteSampleGameConfig(const std::filesystem::path& dataDir);

}  // namespace writers

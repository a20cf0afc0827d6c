#include "tools/writers/GameConfigWriter.h"

#include "tools/writers/TempDir.h"

namespace writers {

namespace fs = std::filesystem;

std::string ObjectBlocksText(const std::vector<ObjectBlock>& blocks) {
    std::string text;
    for (const ObjectBlock& b : blocks) {
        text += "DefineObject type = " + b.type + " modfile = " + b.model + " name = " + b.name;
        if (!b.material.empty()) text += " mat = " + b.material;
        text += "\r\n";
        for (const std::string& line : b.lines) text += "  " + line + "\r\n";
        text += "EndObjectDefinition\r\n\r\n";
    }
    return text;
}

std::string TeamFileText(const TeamFileFixture& team) {
    std::string text = "# team file\r\n";
    text += "DefineTeam name = " + team.name + " idlogo = " + team.logo +
            " environment = " + team.environment + " dromext = " + team.dromeExterior + "\r\n";
    std::vector<ObjectBlock> blocks;
    for (int k = 0; k < 5; ++k) {
        ObjectBlock b{"Dromer", "Dromer_" + std::to_string(k), "DROMER"};
        b.material = team.dromerMaterial;
        // Block 2 is the goalie: goalie ratings, and with all three sets the home goalie's special set.
        for (int set = 0; set < team.ratingSets; ++set) {
            if (k == 2) {
                b.lines.push_back("SetGoalieRatings" + std::to_string(set + 1) +
                                  " id_GRT_Speed = " + std::to_string(5 + set) + " id_GRT_Overall = " +
                                  std::to_string(team.ratingBase / 10 + set) + " EndRatings");
                continue;
            }
            b.lines.push_back("SetRatings" + std::to_string(set + 1) +
                              " id_RAT_Speed = " + std::to_string(team.ratingBase + 10 * set + k) +
                              " id_RAT_Damage = 100 EndRatings");
        }
        if (k == 2 && team.ratingSets >= 3)
            b.lines.push_back("SetSpecialGoalieRatings id_GRT_Speed = 9 id_GRT_Overall = 12 EndRatings");
        b.lines.push_back("SetMotionParams pos = 1 2 0 speed = 20 azim = -90");
        b.lines.push_back("SetCollisionObject type = DromerModelBubble radius = 2 centroid = 0 0 1");
        b.lines.push_back("SetCollisionObject type = DromerBodyBubble radius = 1 centroid = 0 0 1");
        b.lines.push_back("SetPlans Human Defense");
        blocks.push_back(b);
    }
    for (int k = 0; k < 4; ++k) blocks.push_back({"BodyPart", "Part_" + std::to_string(k), "DROMER"});
    blocks.push_back(
        {"Rok", "Team_Rok", "ROK", {"SetCollisionObject type = RokBubble radius = 1 centroid = 0 0 0"}});
    return text + ObjectBlocksText(blocks);
}

void WriteGameCfg(const fs::path& dataDir, const std::string& environment, const std::string& home,
                  const std::string& away) {
    WriteFileText(dataDir / "game.cfg", "# match set-up\r\nEnvironment = " + environment +
                                            "\r\nHomeTeam = " + home + "\r\nAwayTeam = " + away + "\r\n");
}

void WriteConfigFile(const fs::path& dataDir, const std::string& name,
                     const std::vector<ObjectBlock>& blocks) {
    WriteFileText(dataDir / name, ObjectBlocksText(blocks));
}

void WriteTeamFile(const fs::path& dataDir, const std::string& fileName, const TeamFileFixture& team) {
    WriteFileText(dataDir / fileName, TeamFileText(team));
}

void WriteTeamsCat(const fs::path& dataDir, const std::vector<std::string>& teamFiles) {
    std::string text = "# team catalog\r\n";
    for (const std::string& f : teamFiles) text += f + "\r\n";
    WriteFileText(dataDir / "teams.cat", text);
}

void WriteGauntletCfg(const fs::path& dataDir, const std::vector<std::vector<int>>& ladders) {
    std::string text = "# opponents of each team, first to last\r\n";
    for (size_t team = 0; team < ladders.size(); ++team) {
        text += "Team" + std::to_string(team);
        for (int opponent : ladders[team]) text += " " + std::to_string(opponent);
        text += "\r\n";
    }
    WriteFileText(dataDir / "gauntlet.cfg", text);
}

std::vector<ObjectBlock> CommonBlocks() {
    return {
        {"MainCamera",
         "Main_Camera",
         "null",
         {"SetCollisionObject type = CameraBubble radius = 2 centroid = 0 0 0", "SetPlans Camera"}},
        {"HeadCam", "Head_Cam"},
        {"Keyboard", "Keyboard", "null", {"SetPlans Keys"}},
        {"God", "Referee"},
        {"SoundMan", "Sound_Man"},
        {"Coach", "Home_Coach"},
        {"Coach", "Away_Coach"},
        {"Explosion", "Explosion_1", "DEBRIS"},
        {"Explosion", "Explosion_2", "DEBRIS"},
    };
}

std::vector<ObjectBlock> ArenaBlocks() {
    ObjectBlock drome{"Drome", "Drome", "ARNDRO"};
    drome.material = "ARNNIGHT";
    return {
        drome,
        {"Rok",
         "Rok",
         "ROK",
         {"SetMotionParams pos = 0 0 5 accel = 1 speed = 30 fric = 0.1 elas = 0.5",
          "SetCollisionObject type = RokBubble component = -1 radius = 1.5 centroid = 0 0 0",
          "SetPlans Rok"}},
        {"NGoal",
         "North_Goal",
         "GOAL",
         {"SetCollisionObject type = GoalZoneBubble radius = 3 centroid = 0 40 0",
          "SetCollisionObject type = GoalPortBubble radius = 2 centroid = 0 42 0"}},
        {"SGoal",
         "South_Goal",
         "GOAL",
         {"SetCollisionObject type = GoalZoneBubble radius = 3 centroid = 0 -40 0"}},
        {"Ramp",
         "Ramp_1",
         "RAMP",
         {"SetMotionParams pos = 15 0 0 fric = 0.3 elas = 0.4",
          "SetCollisionObject type = RampBubble radius = 4 centroid = 0 0 1"}},
        {"Ramp",
         "Ramp_2",
         "RAMP",
         {"SetMotionParams pos = -15 0 0 fric = 0.3 elas = 0.4",
          "SetCollisionObject type = RampBubble radius = 4 centroid = 0 0 1"}},
        {"Mine", "Mine", "MINE", {"SetMotionParams pos = 0 20 0 fric = 0.5 elas = 0.2"}},
        {"Swarf", "Swarf", "MINE", {"SetMotionParams pos = 0 -20 0 fric = 0.5 elas = 0.2"}},
    };
}

void WriteSampleGameConfig(const fs::path& dataDir) {
    WriteGameCfg(dataDir, "ARENA1.ENV", "HOMERS.TEM", "AWAYS.TEM");
    WriteConfigFile(dataDir, "common.cfg", CommonBlocks());
    WriteConfigFile(dataDir, "ARENA1.ENV", ArenaBlocks());
    // Front-end pictures are named without extension (the menu art writes them).
    TeamFileFixture home{"Home_Rollers", "ARENA1.ENV", "Homelogo", 10};
    home.dromeExterior = "Homeext";
    WriteTeamFile(dataDir, "HOMERS.TEM", home);
    // The away side has a list of its own, so that its dromers take the away colours.
    TeamFileFixture away{"Away_Skaters", "ARENA1.ENV", "Awaylogo", 50};
    away.dromeExterior = "Awayext";
    away.dromerMaterial = "AWAYKIT";
    WriteTeamFile(dataDir, "AWAYS.TEM", away);
    WriteTeamsCat(dataDir, {"HOMERS.TEM", "AWAYS.TEM"});
    WriteGauntletCfg(dataDir, {{1}, {0}});
}

}  // namespace writers

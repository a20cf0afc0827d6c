#include "tools/writers/GameConfigWriter.h"

#include <cmath>
#include <cstdio>

#include "tools/writers/TempDir.h"

namespace writers {

namespace fs = std::filesystem;

namespace {

// The drome the sample's objects stand in: the lower half of an ellipsoid of
// these semi-axes, the game's arena shape.
constexpr float kArenaX = 105.0f, kArenaY = 187.5f, kArenaZ = 105.0f;

// Where the drome's floor lies under (x, y).
float FloorHeight(float x, float y) {
    const float q = 1.0f - (x * x) / (kArenaX * kArenaX) - (y * y) / (kArenaY * kArenaY);
    return q <= 0.0f ? 0.0f : -kArenaZ * std::sqrt(q);
}

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

// "pos = x y z" on the floor at (x, y).
std::string FloorPosition(float x, float y) {
    return "pos = " + Number(x) + " " + Number(y) + " " + Number(FloorHeight(x, y));
}

}  // namespace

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
        {"God", "Referee", "null", {"SetPlans Referee"}},
        {"SoundMan", "Sound_Man"},
        {"Coach", "Home_Coach", "null", {"SetPlans Coach"}},
        {"Coach", "Away_Coach", "null", {"SetPlans Coach"}},
        {"Explosion", "Explosion_1", "DEBRIS"},
        {"Explosion", "Explosion_2", "DEBRIS"},
    };
}

std::vector<ObjectBlock> ArenaBlocks() {
    ObjectBlock drome{"Drome", "Drome", "ARNDRO"};
    drome.material = "ARNNIGHT";
    // The goals stand on the end walls; a shot aimed at a goal meets the wall
    // inside its zone, whose centre lies a little above the goal's foot.
    constexpr float kGoalY = 184.0f;
    return {
        drome,
        {"Rok",
         "Rok",
         "ROK",
         {"SetMotionParams " + FloorPosition(0.0f, 0.0f) + " accel = 1 speed = 30 fric = 0.4 elas = 0.5",
          "SetCollisionObject type = RokBubble component = -1 radius = 1.5 centroid = 0 0 0",
          "SetPlans Rok"}},
        {"NGoal",
         "North_Goal",
         "GOAL",
         {"SetMotionParams " + FloorPosition(0.0f, kGoalY),
          "SetCollisionObject type = GoalZoneBubble radius = 9 centroid = 0 1 5",
          "SetCollisionObject type = GoalPortBubble radius = 2 centroid = 0 2 2"}},
        {"SGoal",
         "South_Goal",
         "GOAL",
         {"SetMotionParams " + FloorPosition(0.0f, -kGoalY),
          "SetCollisionObject type = GoalZoneBubble radius = 9 centroid = 0 -1 5"}},
        {"Ramp",
         "Ramp_1",
         "RAMP",
         {"SetMotionParams " + FloorPosition(60.0f, 0.0f) + " fric = 0.3 elas = 0.4",
          "SetCollisionObject type = RampBubble radius = 4 centroid = 0 0 1"}},
        {"Ramp",
         "Ramp_2",
         "RAMP",
         {"SetMotionParams " + FloorPosition(-60.0f, 0.0f) + " fric = 0.3 elas = 0.4",
          "SetCollisionObject type = RampBubble radius = 4 centroid = 0 0 1"}},
        {"Mine",
         "Mine",
         "MINE",
         {"SetMotionParams " + FloorPosition(50.0f, 90.0f) + " fric = 0.5 elas = 0.2"}},
        {"Swarf",
         "Swarf",
         "MINE",
         {"SetMotionParams " + FloorPosition(-50.0f, -90.0f) + " fric = 0.5 elas = 0.2"}},
    };
}

namespace {

// One of the sample's dromers: where it starts (as the home side; the away
// side's team file mirrors it), its skater or goalie ratings and its plans.
struct SampleDromer {
    const char* name;
    float x, y;
    int weight, stamina, checking, balance, speed, shotPower, shotAccuracy, passAccuracy, offence,
        rokHandling, throwDistance;
};

struct SampleTeam {
    const char* file;
    const char* name;
    const char* logo;      // front-end pictures are named without extension
    const char* exterior;  // (the menu art writes them)
    const char* material;  // empty for the model's own colours
    bool north;            // starts in the north half
    SampleDromer dromers[5];
    int goalieSpeed, goalieOverall, goalieReach;
};

// Skaters list the AI plan "Defense" and the human's "Human"; the first plan
// is the one a partner of the human runs.
constexpr const char* kSkaterPlans = "SetPlans OffWing Human Defense";

ObjectBlock SampleDromerBlock(const SampleTeam& team, int k) {
    const SampleDromer& d = team.dromers[k];
    const float side = team.north ? 1.0f : -1.0f;
    ObjectBlock b{"Dromer", d.name, "DROMER"};
    b.material = team.material;
    if (k == 2) {
        // The goalie: three sets for the three difficulties, the last one sharper.
        for (int set = 0; set < 3; ++set) {
            b.lines.push_back("SetGoalieRatings" + std::to_string(set + 1) +
                              " id_GRT_Speed = " + std::to_string(team.goalieSpeed + set) +
                              " id_GRT_Intelligence = " + std::to_string(team.goalieReach) +
                              " id_GRT_CatchingAbility = " + std::to_string(4 + set) + " id_GRT_Overall = " +
                              std::to_string(team.goalieOverall + set) + " EndRatings");
        }
    } else {
        for (int set = 0; set < 3; ++set) {
            // A harder difficulty plays the same dromer a little sharper.
            auto r = [set](int v) { return std::to_string(v + set); };
            // Lines are read 256 characters at a time: a set's ratings go on
            // two lines, each adding to the set.
            const std::string keyword = "SetRatings" + std::to_string(set + 1);
            b.lines.push_back(keyword + " id_RAT_WeightClass = " + r(d.weight) +
                              " id_RAT_Stamina = " + r(d.stamina) + " id_RAT_Checking = " + r(d.checking) +
                              " id_RAT_Balance = " + r(d.balance) + " id_RAT_Speed = " + r(d.speed) +
                              " id_RAT_ShotPower = " + r(d.shotPower) + " EndRatings");
            b.lines.push_back(
                keyword + " id_RAT_ShotAccuracy = " + r(d.shotAccuracy) +
                " id_RAT_PassAccuracy = " + r(d.passAccuracy) + " id_RAT_OffensiveAbility = " + r(d.offence) +
                " id_RAT_RokHandling = " + r(d.rokHandling) +
                " id_RAT_Damage = 100 id_RAT_CarryRokThrowDist = " + std::to_string(d.throwDistance) +
                " id_RAT_SubOutDamage = 25 EndRatings");
        }
    }
    b.lines.push_back("SetMotionParams " + FloorPosition(d.x * side, d.y * side) +
                      " accel = 30 speed = 20 azim = -90");
    b.lines.push_back("SetCollisionObject type = DromerModelBubble radius = 2 centroid = 0 0 1");
    // The scoop takes the rok up and holds it in front of the dromer's waist.
    b.lines.push_back(
        "SetCollisionObject type = DromerScoopBubble component = 0 radius = 3 centroid = 0 0 -1.5 "
        "attachPoint = 0 1.2 -1.5");
    b.lines.push_back("SetCollisionObject type = DromerBodyBubble radius = 1 centroid = 0 0 1");
    b.lines.push_back(k == 2 ? "SetPlans Goalie" : kSkaterPlans);
    return b;
}

std::string SampleTeamText(const SampleTeam& team) {
    std::string text = "# team file\r\n";
    text += std::string("DefineTeam name = ") + team.name + " idlogo = " + team.logo +
            " environment = ARENA1.ENV dromext = " + team.exterior + "\r\n";
    std::vector<ObjectBlock> blocks;
    for (int k = 0; k < 5; ++k) blocks.push_back(SampleDromerBlock(team, k));
    for (int k = 0; k < 4; ++k) blocks.push_back({"BodyPart", "Part_" + std::to_string(k), "DROMER"});
    blocks.push_back(
        {"Rok", "Team_Rok", "ROK", {"SetCollisionObject type = RokBubble radius = 1 centroid = 0 0 0"}});
    return text + ObjectBlocksText(blocks);
}

// The two sample teams: the Rollers are heavier and check harder, the Skaters
// are quicker and shoot from farther out.
const SampleTeam kSampleTeams[] = {
    {"HOMERS.TEM",
     "Home_Rollers",
     "Homelogo",
     "Homeext",
     "",
     true,
     {{"Bruno_Vask", -25.0f, 40.0f, 8, 7, 8, 7, 8, 7, 6, 6, 7, 6, 110},
      {"Ilse_Marr", 25.0f, 40.0f, 7, 6, 7, 6, 8, 6, 7, 7, 6, 7, 120},
      {"Gord_Hale", 0.0f, 165.0f, 9, 6, 6, 8, 4, 4, 4, 6, 3, 8, 60},
      {"Tam_Oruk", -30.0f, 60.0f, 7, 7, 7, 6, 6, 6, 6, 6, 6, 6, 110},
      {"Pell_Sune", 30.0f, 60.0f, 6, 8, 6, 7, 6, 6, 6, 7, 6, 6, 110}},
     5,
     7,
     30},
    {"AWAYS.TEM",
     "Away_Skaters",
     "Awaylogo",
     "Awayext",
     "AWAYKIT",
     false,
     {{"Rika_Tol", -25.0f, 40.0f, 5, 8, 5, 8, 8, 7, 7, 7, 8, 7, 150},
      {"Oda_Brenn", 25.0f, 40.0f, 6, 7, 6, 7, 7, 8, 6, 6, 7, 7, 160},
      {"Vesk_Amar", 0.0f, 165.0f, 7, 7, 5, 7, 5, 4, 4, 7, 3, 7, 60},
      {"Nilo_Faer", -30.0f, 60.0f, 5, 8, 5, 7, 7, 7, 7, 6, 7, 7, 140},
      {"Sefa_Qui", 30.0f, 60.0f, 6, 7, 6, 6, 7, 6, 6, 8, 6, 6, 140}},
     6,
     6,
     35},
};

}  // namespace

void WriteSampleGameConfig(const fs::path& dataDir) {
    WriteGameCfg(dataDir, "ARENA1.ENV", "HOMERS.TEM", "AWAYS.TEM");
    WriteConfigFile(dataDir, "common.cfg", CommonBlocks());
    WriteConfigFile(dataDir, "ARENA1.ENV", ArenaBlocks());
    // The away side has a material list of its own, so that its dromers take the away colours.
    for (const SampleTeam& team : kSampleTeams) WriteFileText(dataDir / team.file, SampleTeamText(team));
    WriteTeamsCat(dataDir, {"HOMERS.TEM", "AWAYS.TEM"});
    WriteGauntletCfg(dataDir, {{1}, {0}});
}

}  // namespace writers

/*
 * Checks how the configuration, catalog, arena, team and settings files become scene objects, team
 * records, collision bubbles and match settings, and which message each bad file brings. A test
 * that needs special files writes them into dataDir first, because making the scene already reads
 * the catalog and InitSceneman then reads the game configuration with what it names. Fatal
 * refusals are caught with FatalOf, while messages that let the program go on are read from
 * Shown(). Tests that go through several cases write their files again and start from another
 * scene, so that nothing is carried from one case to the next.
 */
#include <cstring>
#include <string>
#include <vector>

#include "scene/ArenaObjects.h"
#include "scene/CameraObject.h"
#include "scene/CoachObject.h"
#include "scene/DeviceObjects.h"
#include "scene/DromeObject.h"
#include "scene/GameConfig.h"
#include "scene/Match.h"
#include "scene/ObjectDef.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"
#include "scene/TeamFiles.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/ParamName.h"

using namespace scenetest;
using writers::ObjectBlock;
using writers::WriteFileText;

namespace {

using ConfigTest = SceneTest;

TEST_F(ConfigTest, SampleConfigurationGivesEachObjectItsId) {
    Sceneman& scene = MakeScene();
    ASSERT_TRUE(scene.InitSceneman("game.cfg"));
    struct Expected {
        int id;
        const char* name;
    };
    // Body parts of both teams share names: Part 0 is both 94 and 98, and Part 3 is both 97 and
    // 101. Only the id tells them apart, which is why the table is keyed by id.
    const Expected table[] = {
        {0, "Bruno Vask"}, {1, "Rika Tol"},  {2, "Ilse Marr"},   {3, "Oda Brenn"},   {4, "Gord Hale"},
        {5, "Vesk Amar"},  {6, "Rok"},       {7, "North Goal"},  {8, "South Goal"},  {9, "Main Camera"},
        {10, "Drome"},     {12, "Ramp 1"},   {13, "Ramp 2"},     {23, "Referee"},    {24, "Sound Man"},
        {25, "Head Cam"},  {86, "Keyboard"}, {92, "Home Coach"}, {93, "Away Coach"}, {94, "Part 0"},
        {97, "Part 3"},    {98, "Part 0"},   {101, "Part 3"},
    };
    for (const Expected& e : table) {
        EngineObject* object = scene.GetObject(e.id);
        ASSERT_NE(object, nullptr) << e.id;
        EXPECT_EQ(object->GetName(), e.name) << e.id;
        EXPECT_EQ(object->GetId(), e.id);
    }
    // Three dromers and four body parts a team, eight arena objects, nine common ones.
    EXPECT_EQ(scene.GetObjectCount(), 31);
    // Ids are sparse: an id nobody holds gives null, and the object count of 31 says nothing about
    // the highest id in use, which is 101 here.
    EXPECT_EQ(scene.GetObject(11), nullptr);
    // The factory makes each keyword's class.
    EXPECT_NE(dynamic_cast<PlayerObject*>(scene.GetObject(5)), nullptr);
    EXPECT_NE(dynamic_cast<RokObject*>(scene.GetObject(6)), nullptr);
    EXPECT_NE(dynamic_cast<GoalObject*>(scene.GetObject(8)), nullptr);
    EXPECT_NE(dynamic_cast<CameraObject*>(scene.GetObject(25)), nullptr);
    EXPECT_NE(dynamic_cast<DromeObject*>(scene.GetObject(10)), nullptr);
    EXPECT_NE(dynamic_cast<RampObject*>(scene.GetObject(13)), nullptr);
    EXPECT_NE(dynamic_cast<CoachObject*>(scene.GetObject(93)), nullptr);
    // Reading the Keyboard block also sets this global, which must point at the very object the
    // scene keeps under 86.
    EXPECT_EQ(g_KeyboardDevice, scene.GetObject(86));
    // Null models bind nothing and are out of play; the drome is never culled.
    EXPECT_EQ(scene.GetObject(23)->GetFlags() & (kFlagNoModel | kFlagOutOfPlay),
              kFlagNoModel | kFlagOutOfPlay);
    EXPECT_TRUE(scene.GetObject(10)->GetFlags() & kFlagNeverCulled);
    EXPECT_EQ(scene.GetObject(23)->GetComponentCount(), 0);
    // The sample models bind their components.
    EXPECT_EQ(scene.GetObject(6)->GetFlags() & kFlagNoModel, 0u);
    EXPECT_EQ(scene.GetObject(6)->GetComponentCount(), 9);
    EXPECT_EQ(scene.GetObject(0)->GetComponentCount(), 16);
    // Away dromers' definitions carry the away flag; body-part definitions are not kept.
    EXPECT_EQ(scene.GetAwayTeam()->definitions[0]->awaySide, 1);
    EXPECT_EQ(scene.GetHomeTeam()->definitions[0]->awaySide, 0);
    EXPECT_EQ(scene.GetHomeTeam()->definitions[5], nullptr);
    EXPECT_NE(scene.GetTeamRokDefinition(1), nullptr);
    EXPECT_EQ(scene.GetArenaRokDefinition()->name, "Rok");
    EXPECT_STREQ(scene.GetHomeTeam()->teamName, "Home Rollers");
    // The motion parameters reach the motion record; the azimuth is kept positive.
    // The rok stands on the drome's floor at its centre.
    EXPECT_FLOAT_EQ(scene.GetObject(6)->GetPosition()[2], -105.0f);
    // An azimuth of 270 is the same direction as -90. Together with the heading's y of 1 below it
    // shows that the angle does not run counterclockwise from the x axis, which would give y = -1.
    EXPECT_FLOAT_EQ(scene.GetHomeTeam()->definitions[0]->azimuth, 270.0f);
    EXPECT_NEAR(scene.GetObject(0)->GetMotion()->heading.y, 1.0f, 1e-6f);
    EXPECT_EQ(scene.GetObject(0)->GetPlanNames(), (std::vector<std::string>{"OffWing", "Human", "Defense"}));
    // The rok takes another definition's look under the same id and stays active.
    EngineObject* rok = scene.GetObject(6);
    const int active = scene.GetActiveCount();
    // The definition is swapped under a live object: the scene must hand out the same pointer as
    // before, so that pointers kept elsewhere stay good, and neither the active count nor the
    // object count may move.
    scene.ReplaceObjectDefinition(6, scene.GetTeamRokDefinition(0));
    EXPECT_EQ(scene.GetObject(6), rok);
    EXPECT_EQ(scene.GetActiveCount(), active);
    EXPECT_EQ(scene.GetObjectCount(), 31);
}

// Each keyword's objects take the ids of its range in order.
struct KeywordIds {
    const char* keyword;
    int first;
    // This is the id right after the first, not necessarily the last of the range; Ramp, for one,
    // goes on past 13.
    int second;  // -1: the range holds one id
};

class KeywordIdTest : public SceneTest, public ::testing::WithParamInterface<KeywordIds> {};

// Both files are read into one scene, so the second object meets the id the first one took. It
// must then get the next id of the range or, where the range holds one id, be refused.
TEST_P(KeywordIdTest, IdsComeFromTheKeywordsRange) {
    const KeywordIds& k = GetParam();
    Sceneman& scene = MakeEmptyScene();
    writers::WriteConfigFile(dataDir, "one.cfg", {{k.keyword, "First"}});
    ASSERT_TRUE(scene.ReadObjectDefinitionFile("one.cfg"));
    ASSERT_NE(scene.GetObject(k.first), nullptr);
    EXPECT_EQ(scene.GetObject(k.first)->GetName(), "First");
    writers::WriteConfigFile(dataDir, "two.cfg", {{k.keyword, "Second"}});
    if (k.second < 0) {
        EXPECT_EQ(FatalOf([&] { scene.ReadObjectDefinitionFile("two.cfg"); }),
                  std::string("Error: Too many ") + k.keyword + " objects! (in \"" +
                      (dataDir / "two.cfg").string() + "\", line 1)");
    } else {
        ASSERT_TRUE(scene.ReadObjectDefinitionFile("two.cfg"));
        ASSERT_NE(scene.GetObject(k.second), nullptr);
        EXPECT_EQ(scene.GetObject(k.second)->GetName(), "Second");
    }
}

// Null, Dromer and BodyPart are left out because an object-definition file may not hold them;
// RefusalTest covers those three. The keyword becomes part of the test's name, so each may stand
// here once and must consist of characters that gtest accepts in a name.
INSTANTIATE_TEST_SUITE_P(AllKeywords, KeywordIdTest,
                         ::testing::Values(KeywordIds{"Rok", 6, -1}, KeywordIds{"Drome", 10, -1},
                                           KeywordIds{"Ramp", 12, 13}, KeywordIds{"NGoal", 7, -1},
                                           KeywordIds{"SGoal", 8, -1}, KeywordIds{"MainCamera", 9, -1},
                                           KeywordIds{"HeadCam", 25, -1}, KeywordIds{"StartGun", 26, -1},
                                           KeywordIds{"Turnstile", 33, 34}, KeywordIds{"Multiplier", 27, 28},
                                           KeywordIds{"LaserHurdle", 46, 47},
                                           KeywordIds{"GreenRandomizer", 72, 73},
                                           KeywordIds{"RedRandomizer", 80, 81}, KeywordIds{"God", 23, -1},
                                           KeywordIds{"SoundMan", 24, -1}, KeywordIds{"LimboPole", 40, 41},
                                           KeywordIds{"Hurdle", 66, 67}, KeywordIds{"FastLane", 56, 57},
                                           KeywordIds{"Explosion", 60, 61}, KeywordIds{"Armory", 52, 53},
                                           KeywordIds{"Keyboard", 86, -1}, KeywordIds{"Gamepad", 87, 88},
                                           KeywordIds{"Joystick", 89, 90}, KeywordIds{"Mouse", 91, -1},
                                           KeywordIds{"SlowLane", 58, 59}, KeywordIds{"Mine", 54, -1},
                                           KeywordIds{"Swarf", 55, -1}, KeywordIds{"Coach", 92, 93}),
                         testsupport::NameFrom<&KeywordIds::keyword>());

// The keyword indices that code names must point at those keywords.
TEST(ObjectKeywords, NamedIndicesNameTheirKeywords) {
    struct Row {
        int index;
        const char* keyword;
    };
    // The constants serve as positions in g_ObjectKeywords, so a row put into the middle of that
    // table means moving the constants for the rows behind it.
    for (const Row& r : {Row{kKeywordNull, "Null"}, Row{kKeywordDromer, "Dromer"}, Row{kKeywordRok, "Rok"},
                         Row{kKeywordRamp, "Ramp"}, Row{kKeywordRedRandomizer, "RedRandomizer"},
                         Row{kKeywordArmory, "Armory"}, Row{kKeywordMine, "Mine"},
                         Row{kKeywordSwarf, "Swarf"}, Row{kKeywordBodyPart, "BodyPart"}}) {
        EXPECT_STREQ(g_ObjectKeywords[r.index].keyword, r.keyword) << r.index;
    }
}

// Every bubble type against the collision-object id it gives an object of its range.
TEST(BubbleSlots, EachTypeGivesItsCollisionObjectId) {
    struct Row {
        int16_t type;
        int object;
        int16_t colId;
    };
    // One object can own several collision ids, and the type picks among them: object 2 gets 6, 8
    // and 7 for types 1, 2 and 3. The object matters as much as the type: type 6 gives 21 for goal
    // 7 but 25 for goal 8, four further on.
    const Row rows[] = {
        {0, 3, 44},
        {1, 2, 6},
        {2, 2, 8},
        {3, 2, 7},
        {4, 13, 30},
        {5, 6, 27},
        {6, 7, 21},
        {6, 8, 25},
        {7, 8, 22},
        {8, 7, 19},
        {9, 8, 24},
        {10, 9, 28},
        {11, 25, 48},
        {12, 28, 50},
        {13, 34, 56},
        {14, 26, 47},
        {15, 47, 69},
        {16, 53, 75},
        {17, 41, 63},
        {18, 57, 79},
        {19, 61, 83},
        {20, 67, 89},
        {21, 73, 96},
        {22, 81, 104},
        {23, 59, 81},
        {24, 54, 76},
        {25, 55, 77},
        {26, 101, 116},
        // Objects without an id of their own keep no slot.
        {1, kNoObject, kCollisionObjectCount},
        {6, kNoObject, kCollisionObjectCount},
    };
    for (const Row& r : rows) {
        BubbleDef record;
        record.id = r.type;
        // The type goes in through record.id and the collision id comes back in the same field, so
        // each row needs a new record. The call returns true even for kNoObject; what marks the
        // missing slot is the id, which then equals kCollisionObjectCount.
        EXPECT_TRUE(SetUpGameObjectAssignment(r.object, record));
        EXPECT_EQ(record.id, r.colId) << "type " << r.type << " object " << r.object;
    }
}

TEST_F(ConfigTest, CollisionRecordsRegisterUnderTheirIds) {
    Sceneman& scene = MakeScene();
    ASSERT_TRUE(scene.InitSceneman("game.cfg"));
    struct Expected {
        int16_t colId;
        int owner;
    };
    // Rok 27, north goal zone 18 and port 20, south goal zone 22, ramps 29 and 30, camera 28.
    for (const Expected& e : {Expected{27, 6}, Expected{18, 7}, Expected{20, 7}, Expected{22, 8},
                              Expected{29, 12}, Expected{30, 13}, Expected{28, 9}}) {
        // The ids follow the scheme of the BubbleSlots table: ramp 13 has 30 there, so ramp 12 has
        // 29, and the first of the north goal's ids, 18, lies four below the south goal's 22.
        BoundBubble* bubble = scene.PeekColObj(e.colId);
        ASSERT_NE(bubble, nullptr) << e.colId;
        EXPECT_EQ(bubble->owner, scene.GetObject(e.owner)) << e.colId;
        EXPECT_EQ(bubble->id, e.colId);
    }
    // The goal's two records make a chain of two bubbles.
    EXPECT_EQ(scene.PeekColObj(18)->children, scene.PeekColObj(20));
    EXPECT_EQ(scene.PeekColObj(29)->kind, 5);
    EXPECT_FLOAT_EQ(scene.PeekColObj(27)->radius, 1.5f);
}

TEST_F(ConfigTest, TeamRowsTakeTheRatingSetOfTheDifficulty) {
    struct Case {
        int difficulty;
        int setsInFile;
        float firstRowSpeed;  // rows 0-3 are blocks 0, 1, 3 and 4
    };
    // Block b of set s has speed 10 * (s + 1) + b, so difficulty 1 gives row 3, which is block 4,
    // a speed of 24. The case with difficulty 2 and one set expects 10: where the file has no set
    // for the difficulty, set 0 is used.
    for (const Case c : {Case{0, 3, 10}, Case{1, 3, 20}, Case{2, 3, 30}, Case{2, 1, 10}, Case{1, 2, 20}}) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << ", sets " << c.setsInFile);
        writers::WriteSampleGameConfig(dataDir);
        // This must follow WriteSampleGameConfig, which writes a HOMERS.TEM of its own, or the
        // number of sets would be the sample's.
        writers::WriteTeamFile(dataDir, "HOMERS.TEM",
                               writers::TeamFileFixture{"Home", "ARENA1.ENV", "l.bmp", 10, c.setsInFile});
        Sceneman& scene = MakeScene();
        // The difficulty has to be set between these two calls: the match exists once the scene is
        // made, and InitSceneman fills the team rows from the set of the difficulty then in force.
        ASSERT_TRUE(TheMatch()->SetDifficulty(c.difficulty));
        ASSERT_TRUE(scene.InitSceneman("game.cfg"));
        const TeamRecord& home = *scene.GetHomeTeam();
        const int blocks[4] = {0, 1, 3, 4};
        for (int row = 0; row < 4; ++row) {
            EXPECT_FLOAT_EQ(home.ratings[row][4], c.firstRowSpeed + blocks[row]) << row;
            EXPECT_FLOAT_EQ(home.ratings[row][15], 100.0f);
            EXPECT_FLOAT_EQ(home.statistics[row][0], 0.0f);
        }
        // Unset substitution values get their defaults in set 0 only.
        EXPECT_FLOAT_EQ(home.definitions[0]->ratingSets[0]->at(60), 50.0f);
        EXPECT_FLOAT_EQ(home.definitions[0]->ratingSets[0]->at(62), 40.0f);
        // With one set in the file there is no second set to look into.
        if (c.setsInFile > 1) {
            EXPECT_FLOAT_EQ(home.definitions[0]->ratingSets[1]->at(60), 0.0f);
        }
        EXPECT_EQ(home.firstPlayingRow, 0);
        EXPECT_EQ(home.secondPlayingRow, 1);
        // Dropping the scene makes the next case read its rewritten team file into a new one.
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
    }
}

TEST_F(ConfigTest, FixedPlanRatingAliasesApplyOnlyWithFixedPlans) {
    for (bool fixed : {true, false}) {
        // The switch has to stand before the file is read, because the rating keys are looked up
        // during reading.
        g_FixedPlans = fixed;
        Sceneman& scene = MakeEmptyScene();
        writers::WriteConfigFile(
            dataDir, "rated.cfg",
            {{"God",
              "Rated",
              "null",
              {"SetRatings id_RAT_Stealing = 7 id_RAT_Speed = 9", "SetRatings2 id_RAT_Speed = 4"}}});
        int id = kNoObject;
        ConfigFile file;
        ASSERT_TRUE(file.Open("rated.cfg"));
        // The definition is read directly and not through the scene, so its rating sets can be
        // inspected without any object being made from it.
        std::unique_ptr<ObjectDef> def = ReadNextObjectDef(file, id);
        ASSERT_NE(def, nullptr);
        const std::vector<float>& set0 = *def->ratingSets[0];
        // Without the alias the unknown key ends the line before the speed.
        EXPECT_FLOAT_EQ(set0[13], fixed ? 7.0f : 0.0f);
        EXPECT_FLOAT_EQ(set0[4], fixed ? 9.0f : 0.0f);
        // When the first line is cut short, set 0 is also left without its default of 50 at index
        // 60.
        EXPECT_FLOAT_EQ(set0[60], fixed ? 50.0f : 0.0f);
        EXPECT_FLOAT_EQ((*def->ratingSets[1])[60], 0.0f);
        // The cut ends only its own line. SetRatings2 is still read in both rounds and puts its 4
        // into the second set.
        EXPECT_FLOAT_EQ((*def->ratingSets[1])[4], 4.0f);
        (void)scene;
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
    }
}

TEST_F(ConfigTest, SecondDefineObjectDiscardsTheFirstAndNameEndsMotionParams) {
    Sceneman& scene = MakeEmptyScene();
    // The block tests three things at once: a second DefineObject before the end of the first, a
    // name key in front of pos, and a line with no known keyword. None of them is an error, and
    // the file as a whole still loads.
    WriteFileText(dataDir / "twice.cfg",
                  "DefineObject type = Hurdle modfile = null name = Lost\r\n"
                  "DefineObject type = Ramp modfile = null name = Kept\r\n"
                  "SetMotionParams name = x pos = 1 2 3\r\n"
                  "not a keyword line\r\n"
                  "EndObjectDefinition\r\n");
    ASSERT_TRUE(scene.ReadObjectDefinitionFile("twice.cfg"));
    // 66 is the first id of the Hurdle range, so null here means that the discarded definition
    // made no object at all.
    EXPECT_EQ(scene.GetObject(66), nullptr);
    ASSERT_NE(scene.GetObject(12), nullptr);
    EXPECT_EQ(scene.GetObject(12)->GetName(), "Kept");
    // The pos behind the name key was never read; otherwise x would be 1.
    EXPECT_FLOAT_EQ(scene.GetObject(12)->GetPosition()[0], 0.0f);
}

TEST_F(ConfigTest, BadlyFormedGameCfgDeclarationStopsReadingWithAMessage) {
    writers::WriteSampleGameConfig(dataDir);
    // The first line lacks its equals sign while the second is well formed. The null home team
    // below therefore shows that reading stopped at the first line and did not merely skip it.
    WriteFileText(dataDir / "game.cfg", "Environment ARENA1.ENV\r\nHomeTeam = HOMERS.TEM\r\n");
    Sceneman& scene = MakeScene();
    EXPECT_FALSE(scene.InitSceneman("game.cfg"));
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().front(),
              "Badly formed Game Config file Environment declaration Environment ARENA1.ENV! (in \"" +
                  (dataDir / "game.cfg").string() + "\", line 1)");
    EXPECT_EQ(scene.GetHomeTeam(), nullptr);
    // common.cfg is still read.
    EXPECT_NE(scene.GetObject(86), nullptr);
}

// Blank lines before the first line of any configuration file change nothing.
TEST_F(ConfigTest, LeadingBlankLinesAreSkipped) {
    writers::WriteSampleGameConfig(dataDir);
    for (const char* name :
         {"game.cfg", "teams.cat", "common.cfg", "ARENA1.ENV", "HOMERS.TEM", "AWAYS.TEM"}) {
        const auto bytes = writers::ReadFileBytes(dataDir / name);
        // The blank lines mix CRLF and bare LF endings, so both must count as blank. The file's
        // own bytes follow unchanged.
        WriteFileText(dataDir / name, "\r\n\n\r\n" + std::string(bytes.begin(), bytes.end()));
    }
    Sceneman& scene = MakeScene();
    ASSERT_TRUE(scene.InitSceneman("game.cfg"));
    // The counts match those of the untouched sample files, and the empty message list further
    // down shows that no reader complained about the blank lines.
    EXPECT_EQ(scene.GetCatalog()->Count(), 2);
    EXPECT_EQ(scene.GetObjectCount(), 31);
    ASSERT_NE(scene.GetHomeTeam(), nullptr);
    EXPECT_STREQ(scene.GetHomeTeam()->teamName, "Home Rollers");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ConfigTest, LongTeamHeaderValuesAreCutToTheirField) {
    writers::WriteSampleGameConfig(dataDir);
    const std::string longName(60, 'N');
    writers::WriteTeamFile(dataDir, "HOMERS.TEM", writers::TeamFileFixture{longName, std::string(40, 'E')});
    Sceneman& scene = MakeScene();
    // The catalog is filled while the scene is made, so its entries can be read without calling
    // InitSceneman.
    const TeamRecord* entry = scene.GetCatalog()->Get(0);
    ASSERT_NE(entry, nullptr);
    // Values of 60 and 40 characters both end up with 31 characters plus the closing zero. They
    // are cut without a refusal, and the file name beside them stays whole.
    EXPECT_EQ(std::string(entry->teamName), std::string(31, 'N'));
    EXPECT_EQ(std::string(entry->environment), std::string(31, 'E'));
    EXPECT_STREQ(entry->fileName, "HOMERS.TEM");
}

TEST_F(ConfigTest, CatalogKeepsThirtyTeamsAndSaysSoOnce) {
    writers::WriteSampleGameConfig(dataDir);
    std::vector<std::string> names;
    for (int i = 0; i < 31; ++i) {
        names.push_back("T" + std::to_string(i) + ".TEM");
        writers::WriteTeamFile(dataDir, names.back(), writers::TeamFileFixture{"Team_" + std::to_string(i)});
    }
    writers::WriteTeamsCat(dataDir, names);
    Sceneman& scene = MakeScene();
    EXPECT_EQ(scene.GetCatalog()->Count(), 30);
    // Index 29 is the last entry kept, and the 31st file, T30.TEM, is dropped. An underscore in
    // the file reads as a space in the name, so Team_29 becomes Team 29.
    EXPECT_STREQ(scene.GetCatalog()->Get(29)->teamName, "Team 29");
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "More than max allowed teams ( 30 ) in catalog! (in \"" +
                              (dataDir / "teams.cat").string() + "\", line 32)");
}

// One team file named by many paths in the catalogue, and by the game
// configuration's HomeTeam line after line, is parsed once.
TEST_F(ConfigTest, ATeamFileNamedManyWaysOrManyTimesIsParsedOnce) {
    writers::WriteSampleGameConfig(dataDir);
    writers::WriteTeamsCat(dataDir,
                           {"HOMERS.TEM", "./HOMERS.TEM", ".//homers.tem", "././Homers.Tem", "AWAYS.TEM"});
    std::string config = "Environment = ARENA1.ENV\r\n";
    for (int i = 0; i < 200; ++i)
        config += i % 2 ? "HomeTeam = ./HOMERS.TEM\r\n" : "HomeTeam = HOMERS.TEM\r\n";
    config += "AwayTeam = AWAYS.TEM\r\nAwayTeam = AWAYS.TEM\r\n";
    WriteFileText(dataDir / "game.cfg", config);
    // TeamFileParses is a running count, so only the difference from this point on means anything.
    // It must be taken before MakeScene, which already parses the catalog's teams.
    const uint64_t before = TeamFileParses();
    Sceneman& scene = MakeScene();
    ASSERT_EQ(scene.GetCatalog()->Count(), 5);
    // Five entries name two files, hence two parses. The spellings differ in case and in leading
    // ./ parts, yet all lead to the same file.
    EXPECT_EQ(TeamFileParses() - before, 2u);
    EXPECT_STREQ(scene.GetCatalog()->Get(2)->teamName, "Home Rollers");
    EXPECT_STREQ(scene.GetCatalog()->Get(2)->fileName, ".//homers.tem");
    ASSERT_TRUE(scene.InitSceneman("game.cfg"));
    // InitSceneman parses each of the two teams once more and does not use the catalog's parse, so
    // the total is 2 + 2 = 4 in spite of 200 HomeTeam lines.
    EXPECT_EQ(TeamFileParses() - before, 4u);
    ASSERT_NE(scene.GetHomeTeam(), nullptr);
    EXPECT_STREQ(scene.GetHomeTeam()->teamName, "Home Rollers");
    // Repeating a team's line must not add its objects again, so the count stays that of the plain
    // sample.
    EXPECT_EQ(scene.GetObjectCount(), 31);
    EXPECT_TRUE(Shown().empty()) << Shown().front();
}

// A catalogue may name one file many times: it is read once, and each entry
// keeps the name it was given.
TEST_F(ConfigTest, CatalogReadsAFileNamedAgainOnce) {
    writers::WriteSampleGameConfig(dataDir);
    writers::WriteTeamFile(dataDir, "ONE.TEM", writers::TeamFileFixture{"Team_One"});
    writers::WriteTeamFile(dataDir, "TWO.TEM", writers::TeamFileFixture{"Team_Two"});
    // Only ONE.TEM is on disk, so the entry one.tem must find it whatever the case of its letters,
    // and still keep its own spelling as the file name.
    writers::WriteTeamsCat(dataDir, {"ONE.TEM", "TWO.TEM", "one.tem", "ONE.TEM"});
    Sceneman& scene = MakeScene();
    const TeamCatalog& catalog = *scene.GetCatalog();
    ASSERT_EQ(catalog.Count(), 4);
    const char* names[] = {"Team One", "Team Two", "Team One", "Team One"};
    const char* files[] = {"ONE.TEM", "TWO.TEM", "one.tem", "ONE.TEM"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(catalog.Get(i)->teamName, names[i]) << i;
        EXPECT_STREQ(catalog.Get(i)->fileName, files[i]) << i;
        EXPECT_STREQ(catalog.Get(i)->environment, catalog.Get(0)->environment) << i;
    }
    EXPECT_TRUE(Shown().empty());
}

// A block may hold any number of collision lines: each record goes behind the
// last, in file order, counted on the one before it; a list taken away from
// the definition starts again.
TEST(ObjectDef, CollisionRecordsAppendInFileOrder) {
    ObjectDef def;
    constexpr int kRecords = 5000;
    for (int i = 0; i < kRecords; ++i) {
        auto record = std::make_unique<BubbleDef>();
        // The record's number goes into kind as a mark for the order check below; 5000 fits into
        // an int16_t.
        record->kind = static_cast<int16_t>(i);
        def.AppendCollision(std::move(record));
    }
    int n = 0;
    for (const BubbleDef* r = def.collision.get(); r; r = r->next.get(), ++n) {
        ASSERT_EQ(r->kind, n);
        // Each record but the last must say that one follows it, so an append also has to update
        // the record that was last until then.
        ASSERT_EQ(r->successorCount, n + 1 < kRecords ? 1 : 0) << n;
    }
    EXPECT_EQ(n, kRecords);
    // The old list stays alive in taken while def.collision is null. The next append must make its
    // record the new head and not hang it behind the last record of the list that was taken away.
    std::unique_ptr<BubbleDef> taken = std::move(def.collision);
    auto again = std::make_unique<BubbleDef>();
    again->kind = 77;
    def.AppendCollision(std::move(again));
    ASSERT_NE(def.collision, nullptr);
    EXPECT_EQ(def.collision->kind, 77);
    EXPECT_EQ(def.collision->next, nullptr);
}

// Every refusal of a configuration, arena or team file, with its message.
struct Refusal {
    const char* label;
    const char* file;
    const char* text;  // written to the file
    int loader;        // 0 object-definition file, 1 home team file, 2 arena file
    const char* message;
};

class RefusalTest : public SceneTest, public ::testing::WithParamInterface<Refusal> {};

std::string Blocks(const std::vector<ObjectBlock>& blocks) {
    return writers::ObjectBlocksText(blocks);
}

std::string RampsText(int n) {
    std::vector<ObjectBlock> blocks;
    for (int i = 0; i < n; ++i) blocks.push_back({"Ramp", "Ramp_" + std::to_string(i)});
    return Blocks(blocks);
}

std::string TeamWithBlock3(const char* type) {
    std::string text = writers::TeamFileText({});
    // Turn the fourth block (the first bench dromer) into another type.
    const std::string from = "DefineObject type = Dromer modfile = DROMER name = Dromer_3";
    // The searched text must match the writer's output exactly. If it is not found, find returns
    // npos and replace throws std::out_of_range, so a change in the writer's wording shows up here
    // first.
    text.replace(text.find(from), from.size(),
                 std::string("DefineObject type = ") + type + " modfile = DROMER name = Dromer_3");
    return text;
}

std::string TeamWithoutRok() {
    std::string text = writers::TeamFileText({});
    // This cuts off the Rok block and whatever follows it. If the block were not found, substr
    // would return the whole text and the file would be complete.
    return text.substr(0, text.find("DefineObject type = Rok"));
}

TEST_P(RefusalTest, IsFatalWithItsMessage) {
    const Refusal& r = GetParam();
    Sceneman& scene = MakeEmptyScene();
    WriteFileText(dataDir / r.file, r.text);
    const std::string shown = FatalOf([&] {
        if (r.loader == 0) scene.ReadObjectDefinitionFile(r.file);
        if (r.loader == 1) scene.LoadHomeTeamFile(r.file);
        if (r.loader == 2) scene.LoadEnvironmentFile(r.file);
    });
    // The message, then the file read and the line reached in it.
    EXPECT_EQ(shown.substr(0, std::strlen(r.message)), r.message);
    // The path is checked in full but the line number is not, so a row of the table need not say
    // on which line its refusal comes.
    EXPECT_NE(shown.find(" (in \"" + (dataDir / r.file).string() + "\", line "), std::string::npos) << shown;
}

// Refusal keeps only the c_str() pointer, so each text that is put together at run time needs a
// named constant at namespace scope; a temporary would be gone before the test runs.
const std::string kEightRamps = RampsText(8);
// A dromer has three collision ids, as object 2 has 6 to 8 in the BubbleSlots table. The same sum
// for the keyboard gives 86 * 3 = 258, which lies past the table.
const std::string kKeyboardModelBubble =
    Blocks({{"Keyboard",
             "Keys",
             "null",
             {"SetCollisionObject type = DromerModelBubble radius = 1 centroid = 0 0 0"}}});
// This bubble type gives ids to the two goals only, so on ramp 12 the assignment comes out as -1.
const std::string kGoalBubbleOnRamp = Blocks(
    {{"Ramp", "Ramp", "null", {"SetCollisionObject type = GoalSideBubble radius = 1 centroid = 0 0 0"}}});
const std::string kScoopWithoutAttach =
    Blocks({{"Coach",
             "Scooper",
             "null",
             {"SetCollisionObject type = DromerScoopBubble radius = 1 centroid = 0 0 0"}}});
// The same text serves two rows: read as an object-definition file it fails for the dromer's id,
// and read as a team file it fails for the missing header.
const std::string kDromerInConfig = Blocks({{"Dromer", "Stray_Dromer"}});
const std::string kNullObject = Blocks({{"Null", "Nobody"}});
const std::string kBodyPartInConfig = Blocks({{"BodyPart", "Arm"}});
// Both gamepads fit into their keyword's range, 87 and 88, so it is the limit of two input devices
// that refuses the third, not a lack of ids.
const std::string kThreeDevices = Blocks({{"Keyboard", "K"}, {"Gamepad", "G1"}, {"Gamepad", "G2"}});
const std::string kBadRating = Blocks({{"God", "Ref", "null", {"SetRatings id_RAT_Speed = fast"}}});
const std::string kEndRatingsValue = Blocks({{"God", "Ref", "null", {"SetRatings EndRatings = 3"}}});
const std::string kBadBubbleType =
    Blocks({{"God", "Ref", "null", {"SetCollisionObject type = Balloon centroid = 0 0 0"}}});
const std::string kNoCentroid =
    Blocks({{"God", "Ref", "null", {"SetCollisionObject type = CameraBubble radius = 1"}}});
// Numbers no object can have: each is refused with its key and the file and line.
std::string RefWith(const char* line) {
    return Blocks({{"Coach", "Ref", "null", {line}}});
}
const std::string kNegativeElasticity = RefWith("SetMotionParams elas = -0.5");
// The valid accel in front shows that the message names the key that is out of range and not
// simply the first key of the line.
const std::string kNegativeSpeed = RefWith("SetMotionParams accel = 2 speed = -5");
const std::string kHugeAzimuth = RefWith("SetMotionParams azim = 1e30");
const std::string kInfiniteCentroid =
    RefWith("SetCollisionObject type = CameraBubble radius = 1 centroid = 0 inf 0");
// A comparison with nan is false whichever way it is written, so a range test that only asks
// whether the value is too small or too large would let it through.
const std::string kNanAttachPoint =
    RefWith("SetCollisionObject type = DromerScoopBubble radius = 1 centroid = 0 0 0 attachPoint = nan 0 0");
const std::string kTeamBlock3BodyPart = TeamWithBlock3("BodyPart");
const std::string kTeamWithoutRok = TeamWithoutRok();

// A row's label becomes its test name, so it must be unique and made of letters and digits. The
// file name matters too, since many of the messages repeat it.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusalTest,
    ::testing::Values(
        Refusal{"EighthRamp", "ramps.cfg", kEightRamps.c_str(), 0, "Error: Too many Ramp objects!"},
        Refusal{"CollisionIdPastTheTable", "bad.cfg", kKeyboardModelBubble.c_str(), 0,
                "Game Config file error: collision object id 258 of object 86 out of range in bad.cfg!"},
        Refusal{"CollisionIdOfNoObject", "bad.cfg", kGoalBubbleOnRamp.c_str(), 0,
                "Game Config file error: collision object id -1 of object 12 out of range in bad.cfg!"},
        Refusal{"ScoopWithoutAttachPoint", "bad.cfg", kScoopWithoutAttach.c_str(), 0,
                "Game Config file error: DromerScoopBubble of Scooper has no attachPoint in bad.cfg!"},
        Refusal{"DromerOutsideTeamFile", "bad.cfg", kDromerInConfig.c_str(), 0,
                "Game Config file error: object Stray Dromer has no valid id (102) in bad.cfg!"},
        Refusal{"NullObject", "bad.cfg", kNullObject.c_str(), 0,
                "Game Config file error: object Nobody has no valid id (102) in bad.cfg!"},
        Refusal{"BodyPartOutsideTeamFile", "bad.cfg", kBodyPartInConfig.c_str(), 0,
                "Invalid model ID for bodypart"},
        Refusal{"ThirdInputDevice", "bad.cfg", kThreeDevices.c_str(), 0, "Too many input devices!"},
        Refusal{"NegativeElasticity", "bad.cfg", kNegativeElasticity.c_str(), 0,
                "Game Config file error: elas = -0.5 is out of range; it must be a number from 0 to 10000!"},
        Refusal{"NegativeSpeed", "bad.cfg", kNegativeSpeed.c_str(), 0,
                "Game Config file error: speed = -5 is out of range; it must be a number from 0 to 10000!"},
        Refusal{
            "HugeAzimuth", "bad.cfg", kHugeAzimuth.c_str(), 0,
            "Game Config file error: azim = 1e30 is out of range; it must be a number from -10000 to 10000!"},
        Refusal{"InfiniteCentroid", "bad.cfg", kInfiniteCentroid.c_str(), 0,
                "Game Config file error: centroid = inf is out of range; it must be a number from -10000 to "
                "10000!"},
        Refusal{
            "NanAttachPoint", "bad.cfg", kNanAttachPoint.c_str(), 0,
            "Game Config file error: attachPoint = nan is out of range; it must be a number from -10000 to "
            "10000!"},
        Refusal{"RatingNotANumber", "bad.cfg", kBadRating.c_str(), 0,
                "Game Config file error: ratings for object Ref!"},
        Refusal{"EndRatingsWithValue", "bad.cfg", kEndRatingsValue.c_str(), 0,
                "Game Config file error: ratings for object Ref!"},
        Refusal{"UnknownBubbleType", "bad.cfg", kBadBubbleType.c_str(), 0,
                "Game Config file error: bad collision object type keyword Balloon!"},
        Refusal{"BubbleWithoutCentroid", "bad.cfg", kNoCentroid.c_str(), 0,
                "Game Config error: collision centroid missing:  type = CameraBubble radius = 1!"},
        Refusal{"UnknownTypeKeyword", "bad.cfg", "DefineObject type = Wizard modfile = null name = W\r\n", 0,
                "Game Config file error: bad type keyword Wizard!"},
        Refusal{"IncompleteDefinition", "bad.cfg", "DefineObject type = God modfile = null\r\n", 0,
                "Incomplete Game Object def: DefineObject type = God modfile = null!"},
        Refusal{"ParameterBeforeDefineObject", "bad.cfg", "SetRatings id_RAT_Speed = 3\r\n", 0,
                "Game Config file error: missing DefineObject before other parameters  id_RAT_Speed = 3!"},
        Refusal{"MissingEndOfDefinition", "bad.cfg", "DefineObject type = God modfile = null name = Ref\r\n",
                0, "Game Config file error: missing of EndOfDefinition for Ref!"},
        Refusal{"NamedModelWithoutDatabase", "bad.cfg",
                "DefineObject type = God modfile = ref.wbm name = R\r\nEndObjectDefinition\r\n", 0,
                "Could not find model: ref.wbm in model database.  Check model directory."},
        Refusal{"TeamBlockOfWrongType", "BAD.TEM", kTeamBlock3BodyPart.c_str(), 1,
                "Team definition file invalid BAD.TEM!"},
        Refusal{"TeamMissingABlock", "BAD.TEM", kTeamWithoutRok.c_str(), 1,
                "Team definition file incomplete BAD.TEM!"},
        Refusal{"TeamWithoutHeader", "BAD.TEM", kDromerInConfig.c_str(), 1,
                "Away team definition error in file BAD.TEM!"},
        Refusal{"ArenaWithTooManyOfAKind", "BAD.ENV", kEightRamps.c_str(), 2,
                "Error: Too many Ramp objects!"}),
    testsupport::NameFrom<&Refusal::label>());

TEST_F(ConfigTest, MissingTeamFileIsFatal) {
    Sceneman& scene = MakeEmptyScene();
    // The whole text is compared here, with no file and line behind it: the file could not be
    // opened, so no position in it had been reached.
    EXPECT_EQ(FatalOf([&] { scene.LoadHomeTeamFile("NOPE.TEM"); }), "Can't Open away team file NOPE.TEM!");
}

TEST_F(ConfigTest, CatalogRefusals) {
    struct Case {
        std::vector<std::string> entries;
        const char* message;
        const char* file;  // where the reading stood, and its line
        int line;
    };
    const std::string longName(33, 'x');
    // The position belongs to the file being read at that moment. A team file that cannot be
    // opened is reported at its line in teams.cat, but one that opens and lacks a header is
    // reported at a line of its own.
    for (const Case& c :
         {Case{{}, "Error: empty team catalog!", "teams.cat", 1},
          Case{{"MISSING.TEM"},
               "team definition file could not be opened while building catalog MISSING.TEM!",
               "teams.cat",
               2},
          Case{{longName}, "Team filename to long xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx!", "teams.cat", 2},
          Case{{"NOHEAD.TEM"}, "Team definition error in file NOHEAD.TEM!", "NOHEAD.TEM", 2}}) {
        writers::WriteSampleGameConfig(dataDir);
        writers::WriteConfigFile(dataDir, "NOHEAD.TEM", {{"Dromer", "D"}});
        writers::WriteTeamsCat(dataDir, c.entries);
        // MakeScene itself has to run inside FatalOf, because the catalog is read while the scene
        // is being made.
        EXPECT_EQ(FatalOf([&] { MakeScene(); }), std::string(c.message) + " (in \"" +
                                                     (dataDir / c.file).string() + "\", line " +
                                                     std::to_string(c.line) + ")");
    }
}

}  // namespace

namespace {

TEST_F(ConfigTest, SettingsComeFromTheOptionsSection) {
    writers::WriteFileText(
        dataDir / "quobe.ini",
        "[Options]\r\nDifficulty=2\r\nBrutality=0\r\nPeriodLength=120000\r\nAttackMode=1\r\n");
    Sceneman& scene = MakeScene();
    EXPECT_EQ(TheMatch()->GetDifficulty(), 2);
    EXPECT_EQ(TheMatch()->GetBrutality(), 0);
    EXPECT_EQ(TheMatch()->GetPeriodLength(), 120000);
    EXPECT_EQ(TheMatch()->GetAttackMode(), 1);
    // The settings file above has no line for the teammate mode, the two teams or the arena, so
    // this value and the three below are what stands when nothing is given.
    EXPECT_EQ(TheMatch()->GetTeammateMode(), 0);
    EXPECT_EQ(scene.loadedHomeTeam, 5);
    EXPECT_EQ(scene.loadedAwayTeam, 10);
    EXPECT_EQ(scene.loadedArena, 1);
    // Difficulties run from 0 to 2; a value outside is refused with false.
    EXPECT_FALSE(TheMatch()->SetDifficulty(3));
}

// A hand-edited file: the match plays each setting out of its range as its
// default, and so the default difficulty's rating set.
TEST_F(ConfigTest, SettingsOutOfTheirRangePlayAsTheirDefaults) {
    writers::WriteFileText(dataDir / "quobe.ini",
                           "[Options]\r\nDifficulty=9\r\nBrutality=3\r\nPeriodLength=0\r\nAttackMode=5\r\n"
                           "TeammateMode=2\r\n");
    Sceneman& scene = MakeScene();
    ASSERT_TRUE(scene.InitSceneman("game.cfg"));
    EXPECT_EQ(TheMatch()->GetDifficulty(), 1);
    EXPECT_EQ(TheMatch()->GetBrutality(), 1);
    EXPECT_EQ(TheMatch()->GetPeriodLength(), 300000);
    EXPECT_EQ(TheMatch()->GetAttackMode(), 0);
    EXPECT_EQ(TheMatch()->GetTeammateMode(), 0);
    // The second skaters' speed in their second sets.
    EXPECT_FLOAT_EQ(scene.GetHomeTeam()->ratings[1][4], 9.0f);
    EXPECT_FLOAT_EQ(scene.GetAwayTeam()->ratings[1][4], 8.0f);
}

}  // namespace

namespace {

TEST_F(ConfigTest, MissingArenaLeavesTheMatchWithoutOne) {
    Sceneman& scene = MakeScene();
    ASSERT_TRUE(scene.InitSceneman("game.cfg"));
    ASSERT_NE(scene.GetObject(10), nullptr);
    // Clearing the list makes the count below cover this one load alone.
    Shown().clear();
    EXPECT_FALSE(scene.LoadEnvironmentFile("NONE.ENV"));
    EXPECT_EQ(Shown().size(), 1u);  // the platform's error text, not fatal
    // The old arena is gone even though the new one could not be read: its drome and its rok have
    // both left the scene, and a caller that gets false has to load another arena.
    EXPECT_EQ(scene.GetObject(10), nullptr);
    EXPECT_EQ(scene.GetObject(6), nullptr);
    // Selecting a catalog arena loads that team's home drome.
    EXPECT_TRUE(scene.SelectArena(0));
    EXPECT_NE(scene.GetObject(10), nullptr);
    EXPECT_EQ(scene.loadedArena, 0);
}

// Without its catalog or its game configuration the program cannot go on: the
// file is named once, and the program ends as a failure.
TEST_F(ConfigTest, AnUnusableCatalogOrConfigurationEndsTheProgramAsAFailure) {
    struct Case {
        const char* file;
        bool folder;
        const char* why;
    };
    for (const Case& c :
         {Case{"teams.cat", false, "is missing"}, Case{"teams.cat", true, "is a folder, not a file"},
          Case{"game.cfg", false, "is missing"}, Case{"game.cfg", true, "is a folder, not a file"}}) {
        // This restores the file that the round before removed. The models are written only once,
        // because nothing in the loop deletes them.
        writers::WriteSampleGameConfig(dataDir);
        if (!std::filesystem::exists(dataDir / "Models")) writers::WriteSampleModels(dataDir);
        std::filesystem::remove(dataDir / c.file);
        if (c.folder) std::filesystem::create_directory(dataDir / c.file);
        int quitCode = -1;
        // The handler refers to this round's local quitCode, so it has to be set anew in each
        // round. A value still at -1 afterwards would mean that no quit was asked for.
        m_reporters.OnQuit([&quitCode] { quitCode = g_AppContext.QuitExitCode(); });
        g_AppContext.windowBound = true;
        Shown().clear();
        // The catalog is read as the scene is made, the configuration after.
        auto* scene = new Sceneman();
        g_GameSingletons[GameSingletons::Sceneman].Reset(scene);
        const int ended = testsupport::ReporterCapture::EndCode([&] {
            if (std::string(c.file) == "game.cfg") {
                EXPECT_FALSE(scene->InitSceneman("game.cfg"));
            }
        });
        EXPECT_EQ(ended, -1) << c.file << ": " << testsupport::ReporterCapture::Last();
        g_AppContext.windowBound = false;
        // Works for a folder as well as for a path that does not exist. A folder left here would
        // stand in the way of the file that the next round writes under the same name.
        std::filesystem::remove_all(dataDir / c.file);
        EXPECT_EQ(quitCode, 1) << c.file;
        // The message puts the file in quotes, so the text looked for starts with the end of that
        // quoted name and runs on to the reason and its full stop.
        const std::string named = std::string(c.file) + "\" " + c.why + ".";
        ASSERT_FALSE(Shown().empty()) << c.file;
        EXPECT_EQ(Shown().size(), 1u) << c.file << ": " << Shown().back();
        EXPECT_NE(Shown().front().find(named), std::string::npos) << Shown().front();
    }
}

}  // namespace

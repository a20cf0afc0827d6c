/*
 * Turns line-based configuration text into object definitions, one block from DefineObject to
 * EndObjectDefinition at a time. ConfigFile opens a file and hands out lines with their numbers;
 * the block reader takes the keyword off each line and passes the rest to a parser that fills the
 * ObjectDef. The DefineObject line must come first, because it fixes the object id that later
 * collision lines need. That id and the bubble type then give each collision record its place in a
 * shared table, and the same slot tables lead from a place back to an object. Bad data is reported
 * through g_AppContext.ReportError, and a load budget bounds what reading a block may cost.
 */
#include "scene/GameConfig.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/PathString.h"
#include "app/core/ProcessHost.h"
#include "app/core/TextTokens.h"
#include "base/CaseBlind.h"
#include "base/LoadBudget.h"
#include "base/PrintableName.h"
#include "scene/Sceneman.h"

// A key's position here is its index in a player rating set, so the order is fixed: other code
// writes entries 60 (id_RAT_SubInDamage) and 62 (id_RAT_MinSubIn) by number. The closing
// "EndRatings" sits at index kPlayerRatingCount and has no value of its own.
const char* const g_PlayerRatingKeys[kPlayerRatingCount + 1] = {"id_RAT_WeightClass",
                                                                "id_RAT_Stamina",
                                                                "id_RAT_Checking",
                                                                "id_RAT_Balance",
                                                                "id_RAT_Speed",
                                                                "id_RAT_ShotPower",
                                                                "id_RAT_ShotAccuracy",
                                                                "id_RAT_PassAccuracy",
                                                                "id_RAT_OffensiveAbility",
                                                                "id_RAT_LongShotEnable",
                                                                "id_RAT_Immunity",
                                                                "id_RAT_LongPassEnable",
                                                                "id_RAT_MultiPointSpread",
                                                                "id_RAT_RokHandling",
                                                                "id_RAT_ArmoryRange",
                                                                "id_RAT_Damage",
                                                                "id_RAT_Gender",
                                                                "id_RAT_Speedburst0a",
                                                                "id_RAT_Speedburst0b",
                                                                "id_RAT_Speedburst1a",
                                                                "id_RAT_Speedburst1b",
                                                                "id_RAT_Speedburst2a",
                                                                "id_RAT_Speedburst2b",
                                                                "id_RAT_Speedburst3a",
                                                                "id_RAT_Speedburst3b",
                                                                "id_RAT_Speedburst4a",
                                                                "id_RAT_Speedburst4b",
                                                                "id_RAT_Bungee0",
                                                                "id_RAT_Bungee1",
                                                                "id_RAT_Bungee2",
                                                                "id_RAT_Pass0",
                                                                "id_RAT_Pass1",
                                                                "id_RAT_Pass2",
                                                                "id_RAT_WinCloseFreeRok",
                                                                "id_RAT_LoseCloseFreeRok",
                                                                "id_RAT_WinFarFreeRok",
                                                                "id_RAT_LoseFarFreeRok",
                                                                "id_RAT_WinOffWingJob",
                                                                "id_RAT_LoseOffWingJob",
                                                                "id_RAT_Multiplier0",
                                                                "id_RAT_Multiplier1",
                                                                "id_RAT_Turnstile0",
                                                                "id_RAT_Turnstile1",
                                                                "id_RAT_Killball0",
                                                                "id_RAT_Killball1",
                                                                "id_RAT_Randomize0",
                                                                "id_RAT_Randomize1",
                                                                "id_RAT_Fighting0",
                                                                "id_RAT_Fighting1",
                                                                "id_RAT_Fighting2",
                                                                "id_RAT_Fighting3",
                                                                "id_RAT_Fighting4",
                                                                "id_RAT_FlyingRepetoire",
                                                                "id_RAT_HalfpipeRepetoire",
                                                                "id_RAT_CarryRokThrowDist",
                                                                "id_RAT_WinCarryRokRegroupDist",
                                                                "id_RAT_LoseCarryRokRegroupDist",
                                                                "id_RAT_WinAggressionOnOthers",
                                                                "id_RAT_LoseAggressionOnOthers",
                                                                "id_RAT_SubOutDamage",
                                                                "id_RAT_SubInDamage",
                                                                "id_RAT_MultiRange",
                                                                "id_RAT_MinSubIn",
                                                                "EndRatings"};

// Positions index a goalie rating set in the same way, from 0 for id_GRT_WeightClass to 15 for
// id_GRT_Overall, with the end marker one past the last rating.
const char* const g_GoalieRatingKeys[kGoalieRatingCount + 1] = {"id_GRT_WeightClass",
                                                                "id_GRT_Strength",
                                                                "id_GRT_ReactionTime",
                                                                "id_GRT_Balance",
                                                                "id_GRT_Speed",
                                                                "id_GRT_PassAccuracy",
                                                                "id_GRT_Intelligence",
                                                                "id_GRT_UnderPressure",
                                                                "id_GRT_SaveRight",
                                                                "id_GRT_SaveLeft",
                                                                "id_GRT_SaveHigh",
                                                                "id_GRT_SaveLow",
                                                                "id_GRT_ShieldBlocking",
                                                                "id_GRT_CatchingAbility",
                                                                "id_GRT_Aggression",
                                                                "id_GRT_Overall",
                                                                "EndRatings"};

namespace {

// Text of a file shown in a message: bytes of a damaged file are escaped.
std::string FileText(std::string_view text) {
    return PrintableName(text);
}

// The line keywords of configuration files; the first three only in game.cfg.
enum ConfigKeyword {
    kEnvironment,
    kHomeTeam,
    kAwayTeam,
    kDefineObject,
    kEndObjectDefinition,
    kSetMotionParams,
    kSetRatings,
    kSetRatings1,
    kSetRatings2,
    kSetRatings3,
    kSetGoalieRatings,
    kSetGoalieRatings1,
    kSetGoalieRatings2,
    kSetGoalieRatings3,
    kSetSpecialGoalieRatings,
    kSetCollisionObject,
    kSetPlans,
    kConfigKeywordCount
};

// Must keep the order of ConfigKeyword: the index FindKeyword finds here is compared with and
// switched on as a value of that enum.
const char* const g_ConfigKeywords[kConfigKeywordCount] = {"Environment",
                                                           "HomeTeam",
                                                           "AwayTeam",
                                                           "DefineObject",
                                                           "EndObjectDefinition",
                                                           "SetMotionParams",
                                                           "SetRatings",
                                                           "SetRatings1",
                                                           "SetRatings2",
                                                           "SetRatings3",
                                                           "SetGoalieRatings",
                                                           "SetGoalieRatings1",
                                                           "SetGoalieRatings2",
                                                           "SetGoalieRatings3",
                                                           "SetSpecialGoalieRatings",
                                                           "SetCollisionObject",
                                                           "SetPlans"};

// Sizes three parallel tables, the names, the slots and the owners, which share one index, the
// bubble type. A new type needs a row at the same position in each.
constexpr int kBubbleTypeCount = 27;
// Row 22 contains blanks, and a value read from a line ends at a blank, so no line can name it.
// ParseCollisionObject reaches it by switching from row 21.
const char* const g_BubbleTypes[kBubbleTypeCount] = {"DromerAwarenessBubble",
                                                     "DromerModelBubble",
                                                     "DromerBodyBubble",
                                                     "DromerScoopBubble",
                                                     "RampBubble",
                                                     "RokBubble",
                                                     "GoalSideBubble",
                                                     "GoalZoneBubble",
                                                     "GoalCaseBubble",
                                                     "GoalPortBubble",
                                                     "CameraBubble",
                                                     "HeadCamBubble",
                                                     "MultiplierBubble",
                                                     "TurnstileBubble",
                                                     "StartgunBubble",
                                                     "LaserHurdleBubble",
                                                     "ArmoryBubble",
                                                     "LimboPoleBubble",
                                                     "FastLaneBubble",
                                                     "ExplosionBubble",
                                                     "HurdleBubble",
                                                     "RandomizerBubble",
                                                     "MAJOR KLUDGE HERE",
                                                     "SlowLaneBubble",
                                                     "MineBubble",
                                                     "SwarfBubble",
                                                     "BodyPartBubble"};
// Where the records of each bubble type go in the collision-object table:
// base + step * (object id - first id). Goal bubbles exist only for the two
// goals (last id set); every other type takes any id.
struct BubbleSlots {
    // Table index used by the object whose id equals firstObject.
    int16_t base;
    // Distance between the records of neighbouring ids. With 0 each id shares the one slot at
    // base.
    int16_t step;
    // The id that is subtracted before multiplying by step.
    int16_t firstObject;
    // A negative value switches off the check of both bounds, not only of the upper one.
    int16_t lastObject;
};
// The three dromer types with step 3 interleave: dromer 2 has its model at 0 + 3 * 2 = 6, its
// scoop at 7 and its body at 8, while its awareness bubble lies apart at 41 + 2 = 43. The goals
// interleave by four: goal 7 fills 18 to 21 and goal 8 fills 22 to 25.
const BubbleSlots g_BubbleSlots[kBubbleTypeCount] = {
    {41, 1, 0, -1},    // DromerAwarenessBubble
    {0, 3, 0, -1},     // DromerModelBubble
    {2, 3, 0, -1},     // DromerBodyBubble
    {1, 3, 0, -1},     // DromerScoopBubble
    {29, 1, 12, -1},   // RampBubble
    {27, 0, 0, -1},    // RokBubble
    {21, 4, 7, 8},     // GoalSideBubble
    {18, 4, 7, 8},     // GoalZoneBubble
    {19, 4, 7, 8},     // GoalCaseBubble
    {20, 4, 7, 8},     // GoalPortBubble
    {28, 0, 0, -1},    // CameraBubble
    {48, 0, 0, -1},    // HeadCamBubble
    {49, 1, 27, -1},   // MultiplierBubble
    {55, 1, 33, -1},   // TurnstileBubble
    {47, 0, 0, -1},    // StartgunBubble
    {68, 1, 46, -1},   // LaserHurdleBubble
    {74, 1, 52, -1},   // ArmoryBubble
    {62, 1, 40, -1},   // LimboPoleBubble
    {78, 1, 56, -1},   // FastLaneBubble
    {82, 1, 60, -1},   // ExplosionBubble
    {88, 1, 66, -1},   // HurdleBubble
    {95, 1, 72, -1},   // RandomizerBubble
    {103, 1, 80, -1},  // MAJOR KLUDGE HERE
    {80, 1, 58, -1},   // SlowLaneBubble
    {76, 0, 0, -1},    // MineBubble
    {77, 0, 0, -1},    // SwarfBubble
    {109, 1, 94, -1},  // BodyPartBubble
};
// The ids of the objects whose definitions carry each bubble type, so that a
// collision object no record gave (a damaged SetCollisionObject line is
// skipped like any unknown command) is traced back to the block that lacks it.
// Over these ids every type's slots are apart from every other type's.
struct ObjectIdRange {
    // Both ends are inclusive, so a type with a single owner has first equal to last.
    int16_t first;
    int16_t last;
};
// Rows follow g_BubbleTypes. A type with step 0 needs a single owner id here, since with more than
// one the search in CollisionObjectOwner would stop at the first.
const ObjectIdRange g_BubbleOwners[kBubbleTypeCount] = {
    {0, 5},     // DromerAwarenessBubble
    {0, 5},     // DromerModelBubble
    {0, 5},     // DromerBodyBubble
    {0, 5},     // DromerScoopBubble
    {12, 18},   // RampBubble
    {6, 6},     // RokBubble
    {7, 8},     // GoalSideBubble
    {7, 8},     // GoalZoneBubble
    {7, 8},     // GoalCaseBubble
    {7, 8},     // GoalPortBubble
    {9, 9},     // CameraBubble
    {25, 25},   // HeadCamBubble
    {27, 32},   // MultiplierBubble
    {33, 39},   // TurnstileBubble
    {26, 26},   // StartgunBubble
    {46, 51},   // LaserHurdleBubble
    {52, 53},   // ArmoryBubble
    {40, 45},   // LimboPoleBubble
    {56, 57},   // FastLaneBubble
    {60, 65},   // ExplosionBubble
    {66, 71},   // HurdleBubble
    {72, 79},   // RandomizerBubble
    {80, 85},   // MAJOR KLUDGE HERE
    {58, 59},   // SlowLaneBubble
    {54, 54},   // MineBubble
    {55, 55},   // SwarfBubble
    {94, 101},  // BodyPartBubble
};

// These four numbers are row positions in g_BubbleTypes and must follow it if rows are moved.
constexpr int kScoopBubble = 3;
constexpr int kRampBubble = 4;
constexpr int kRandomizerBubble = 21;
constexpr int kRedRandomizerBubble = 22;

// What a number of a definition may hold. Every float of a definition is read
// through one of these, so that a NaN, an infinity or a value its meaning
// rules out is refused with the file and line instead of reaching the motion
// and collision code, where it would end a match far from its cause.
struct FloatRange {
    float low;
    // When false, low itself is refused too; kRadius uses this to turn away a radius of exactly 0.
    // The upper end is inclusive in either case.
    bool lowIncluded;
    float high;
    // Completes the sentence "it must be ..." in the error NextFloat reports, so it has to agree
    // with the bounds.
    const char* meaning;
    bool Holds(float v) const {
        // NaN fails both comparisons.
        return (lowIncluded ? v >= low : v > low) && v <= high;
    }
};
// Far beyond the drome (about 400 units across) and any speed or
// acceleration of the game, yet small enough that products and squares of
// such values stay far inside a float's range.
constexpr float kMaxDefinitionValue = 10000.0f;
constexpr FloatRange kCoordinate{-kMaxDefinitionValue, true, kMaxDefinitionValue,
                                 "a number from -10000 to 10000"};
// Angles are only kept finite and bounded; they are not wrapped into a single turn.
constexpr FloatRange kAngle = kCoordinate;
// Zero is allowed here, so an object may have no speed or friction, but a negative value is
// refused.
constexpr FloatRange kMagnitude{0.0f, true, kMaxDefinitionValue, "a number from 0 to 10000"};
constexpr FloatRange kRadius{0.0f, false, kMaxDefinitionValue, "a number above 0 up to 10000"};

// A token of the rest of a line: keys end at a blank, "=" or tab, values at a
// blank, tab, CR or LF.
const char* const kKeyDelimiters = " =\t";
const char* const kValueDelimiters = " \t\r\n";

// Walks the "key = value" pairs of one line.
class PairScanner {
public:
    // Keeps a pointer into the caller's text and copies nothing, so the line must outlive the
    // scanner and stay unchanged while it is in use.
    explicit PairScanner(const char* rest) : m_pos(rest) {}

    // The next key; hasEquals tells whether "=" follows it. False at the end.
    bool NextKey(char (&key)[kConfigTokenSize], bool& hasEquals) {
        if (!m_pos) return false;
        const char* end = nullptr;
        if (!NextToken(m_pos, key, nullptr, kKeyDelimiters, kConfigTokenSize, &end)) return false;
        m_pos = end;
        const char* after = end ? SkipPastChar(end, "=") : nullptr;
        hasEquals = after != nullptr;
        // Without "=" the position stays just behind the key and the next call reads the following
        // word as a key. That is how bare flags such as UseMyPallette and useDetail work.
        if (after) m_pos = after;
        return true;
    }

    // Needs no "=" of its own, so values can follow one another: "pos = 1 2 3" is one NextKey
    // followed by three reads here.
    bool NextValue(char (&value)[kConfigTokenSize]) {
        if (!m_pos) return false;
        const char* end = nullptr;
        if (!NextToken(m_pos, value, nullptr, kValueDelimiters, kConfigTokenSize, &end)) return false;
        m_pos = end;
        return true;
    }

    // False when no number can be read; a number outside the key's range is
    // refused (fatal) with the key, the value and what it may hold.
    bool NextFloat(float& out, const char* key, const FloatRange& range) {
        char value[kConfigTokenSize];
        // strtof also accepts words such as "nan" and "inf", so a successful parse proves nothing
        // about the value; the range test that follows has to stay.
        if (!NextValue(value) || !ParseFloat(value, out)) return false;
        if (!range.Holds(out)) {
            g_AppContext.ReportError("Game Config file error: %s = %s is out of range; it must be %s!", key,
                                     FileText(value).c_str(), range.meaning);
        }
        return true;
    }

    // Has no range of its own. The caller must narrow the result, as ParseCollisionObject does
    // with ClampShort.
    bool NextInt(long& out) {
        char value[kConfigTokenSize];
        return NextValue(value) && ParseInt(value, out);
    }

    // Succeeds when at least one character was converted, so "12abc" gives 12. The output is
    // written even on failure, when strtof yields 0.
    static bool ParseFloat(const char* text, float& out) {
        char* end = nullptr;
        out = std::strtof(text, &end);
        return end != text;
    }
    // Base 10 only, and the parse stops at the first character that does not fit: "12.7" gives 12.
    // A number too large for long comes back as the nearest limit of long.
    static bool ParseInt(const char* text, long& out) {
        char* end = nullptr;
        out = std::strtol(text, &end, 10);
        return end != text;
    }

private:
    // Where the next read starts. Once it is null, further reads return false.
    const char* m_pos;
};

// Splits a line into its first token (the keyword) and the rest.
bool SplitKeyword(const char* line, char (&keyword)[kConfigTokenSize], const char*& rest) {
    // Returns false when the line holds no token, and rest is then left unset; callers must not
    // use it in that case.
    const char* end = nullptr;
    if (!NextToken(line, keyword, nullptr, " \t", kConfigTokenSize, &end)) return false;
    // Gives callers a non-null rest even when the keyword ends the line, so parsers and error
    // messages can use it without a test.
    rest = end ? end : "";
    return true;
}

// A value in the file ends at the first blank, so names are written with underscores: "Big_Ramp"
// becomes "Big Ramp".
std::string Underscores(const char* text) {
    std::string s = text;
    for (char& c : s) {
        if (c == '_') c = ' ';
    }
    return s;
}

// Limits instead of cutting off the high bits: 40000 becomes 32767, where a bare cast would
// usually give a negative number. The -1 of an absent component passes unchanged.
int16_t ClampShort(long v) {
    return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

// Reads the keys of a DefineObject line in whatever order they come. The type key also settles the
// object id, which goes back through the reference so that the block's later SetCollisionObject
// lines compute their slots from it.
void ParseModelObjDef(ConfigFile& file, const char* line, const char* rest, ObjectDef& def, int& id,
                      bool rokBlock) {
    Sceneman* scene = TheSceneman();
    PairScanner pairs(rest);
    char key[kConfigTokenSize];
    // Initialised because the bad-type message prints it even when no value followed the key.
    char value[kConfigTokenSize] = "";
    bool hasEquals = false;
    bool haveType = false, haveModel = false, haveName = false;
    while (pairs.NextKey(key, hasEquals)) {
        if (EqualsNoCase(key, "UseMyPallette")) {
            def.ownPalette = 1;
            continue;
        }
        if (EqualsNoCase(key, "type")) {
            // The index found in ObjectKeywordNames is used on g_ObjectKeywords as well, so both
            // must list the types in the same order.
            const int keyword =
                pairs.NextValue(value) ? FindKeyword(value, ObjectKeywordNames(), kObjectKeywordCount) : -1;
            if (keyword < 0)
                g_AppContext.ReportError("Game Config file error: bad type keyword %s!",
                                         FileText(value).c_str());
            // A negative expectedKeyword lets the file define objects of whatever type; otherwise
            // each block must be of that one type.
            if (file.expectedKeyword >= 0 && keyword != file.expectedKeyword) {
                g_AppContext.ReportError("Team definition file invalid %s!", FileText(file.Name()).c_str());
            }
            def.keywordIndex = keyword;
            def.typeCode = g_ObjectKeywords[keyword].typeCode;
            haveType = true;
            if (keyword == kKeywordDromer) {
                // A dromer keeps the id its reader gives it.
            } else if (keyword == kKeywordBodyPart) {
                // A body part also keeps the id passed in, but only 94 to 101 are accepted, the
                // ids g_BubbleOwners lists for BodyPartBubble.
                if (id < 94 || id > 101) g_AppContext.ReportError("Invalid model ID for bodypart\n");
            } else if (!(rokBlock && keyword == kKeywordRok)) {
                // The remaining types draw the next id of their own type, except a rok in a rok
                // block, which keeps the id passed in. Without a scene there is nothing to draw
                // from, and next becomes -1, which is reported like a type that has run out.
                const int next = scene ? scene->NextIdOf(keyword) : -1;
                if (next < 0 || next > g_ObjectKeywords[keyword].lastId) {
                    g_AppContext.ReportError("Error: Too many %s objects!",
                                             g_ObjectKeywords[keyword].keyword);
                }
                // The id is written and taken only after the limit test, and lastId itself is
                // still usable.
                id = next;
                if (scene) scene->TakeId(keyword);
            }
        } else if (EqualsNoCase(key, "modfile")) {
            if (!pairs.NextValue(value))
                g_AppContext.ReportError("Game Config file error: Bad model name: %s!",
                                         FileText(rest).c_str());
            def.modelFile = value;
            haveModel = true;
        } else if (EqualsNoCase(key, "name")) {
            if (!pairs.NextValue(value))
                g_AppContext.ReportError("Game Config file error: Bad object name: %s!",
                                         FileText(rest).c_str());
            def.name = Underscores(value);
            haveName = true;
        } else if (EqualsNoCase(key, "mat")) {
            if (!pairs.NextValue(value)) {
                g_AppContext.ReportError("Game Config file error: Bad matXref name: %s!",
                                         FileText(rest).c_str());
            }
            // Optional: the completeness test below asks only for type, modfile and name.
            def.materialName = value;
        } else {
            break;  // "None" or an unknown key ends the line
        }
    }
    // The loop ends quietly at a key it does not know, so a misspelt key early in the line shows
    // up here as a missing type, model or name.
    if (!haveType || !haveModel || !haveName)
        g_AppContext.ReportError("Incomplete Game Object def: %s!", FileText(line).c_str());
    // Stands for no ratings yet; ParseRatings changes it to 1 for a player or 2 for a goalie when
    // it creates a set.
    def.ratingKind = 0;
}

// Fills the motion fields directly in the definition. Keys may come in any order, a repeated key
// overwrites the earlier value, and a field whose key is absent keeps what it held.
void ParseMotionParams(const char* rest, ObjectDef& def) {
    PairScanner pairs(rest);
    char key[kConfigTokenSize];
    bool hasEquals = false;
    while (pairs.NextKey(key, hasEquals)) {
        if (EqualsNoCase(key, "pos")) {
            // Reads x, y and z in file order; the first value that is not a number stops the chain
            // and is reported under the key "pos".
            if (!pairs.NextFloat(def.x, key, kCoordinate) || !pairs.NextFloat(def.y, key, kCoordinate) ||
                !pairs.NextFloat(def.z, key, kCoordinate)) {
                g_AppContext.ReportError("Game Config file error: bad type keyword %s!",
                                         FileText(key).c_str());
            }
            continue;
        }
        // Ties a key to the member it fills and to the range it must satisfy, so a new
        // single-number key needs only a row in the table. The referenced ranges are namespace
        // constants and outlive the static table.
        struct MotionKey {
            const char* key;
            float ObjectDef::*field;
            const FloatRange& range;
        };
        static const MotionKey kMotionKeys[] = {
            {"accel", &ObjectDef::acceleration, kMagnitude}, {"speed", &ObjectDef::speed, kMagnitude},
            {"azim", &ObjectDef::azimuth, kAngle},           {"elev", &ObjectDef::elevation, kAngle},
            {"fric", &ObjectDef::friction, kMagnitude},      {"elas", &ObjectDef::elasticity, kMagnitude},
        };
        const MotionKey* known = nullptr;
        for (const MotionKey& k : kMotionKeys) {
            if (EqualsNoCase(key, k.key)) known = &k;
        }
        if (!known) break;  // "name" and unknown keys end the line
        // Writes through the member pointer. A value out of range has been reported inside
        // NextFloat, so false here means that the number is missing or unreadable.
        if (!pairs.NextFloat(def.*(known->field), key, known->range))
            g_AppContext.ReportError("Game Config file error: accel param %s!", FileText(key).c_str());
    }
}

// Player keys that only the fixed plans' data spells this way.
int FixedPlanRatingAlias(const char* key) {
    // The results are positions in g_PlayerRatingKeys: 12 is id_RAT_MultiPointSpread, 13
    // id_RAT_RokHandling, 60 id_RAT_SubInDamage and 32 id_RAT_Pass2. They must be changed along
    // with that table.
    if (EqualsNoCase(key, "id_RAT_RokReceiving")) return 12;
    if (EqualsNoCase(key, "id_RAT_Stealing")) return 13;
    if (EqualsNoCase(key, "d_RAT_SubInDamage")) return 60;
    if (EqualsNoCase(key, "id_RAT_Pass")) return 32;
    return -1;
}

// Writes one line of ratings into one of the definition's sets. Kind 1 is a player and 2 a goalie.
// The first line for a set creates it with defaults; later lines for the same set overwrite only
// the keys they name, so ratings may be spread over several lines.
void ParseRatings(const char* rest, ObjectDef& def, int kind, int set) {
    auto& values = def.ratingSets[set];
    if (!values) {
        // ratingKind follows the most recently created set, while ratingSetKinds remembers the
        // kind each set was created with. A later line of the other kind changes neither.
        def.ratingKind = kind;
        def.ratingSetKinds[set] = kind;
        // Every set has room for the player keys, so that a goalie set that a
        // player line reaches later is never written past its end.
        values = std::make_unique<std::vector<float>>(kPlayerRatingCount, 0.0f);
        // Goalie ratings start at 5 and player ratings at 0. With fixed plans, player entries 60
        // and 62 start at -1 instead, a mark for "not given" that the end of the block replaces
        // with a default.
        if (kind == 2) {
            std::fill(values->begin(), values->begin() + kGoalieRatingCount, 5.0f);
        } else if (g_FixedPlans) {
            (*values)[60] = -1.0f;
            (*values)[62] = -1.0f;
        }
    }
    // The names come from the kind of the current line, not from the kind the set was created
    // with.
    const char* const* keys = kind == 1 ? g_PlayerRatingKeys : g_GoalieRatingKeys;
    const int count = kind == 1 ? kPlayerRatingCount : kGoalieRatingCount;
    PairScanner pairs(rest);
    char key[kConfigTokenSize];
    bool hasEquals = false;
    // A key without "=" ends the line, which is how a bare "EndRatings" closes the list.
    while (pairs.NextKey(key, hasEquals) && hasEquals) {
        // The extra one makes the end marker findable, so it comes back as index == count rather
        // than as an unknown key.
        int index = FindKeyword(key, keys, static_cast<uint16_t>(count + 1));
        // The alternative spellings are tried only after the regular names have failed, so they
        // cannot hide a regular key.
        if (index < 0 && kind == 1 && g_FixedPlans) index = FixedPlanRatingAlias(key);
        // An unknown key drops the rest of the line without a message, whereas a known key without
        // a number is an error.
        if (index < 0) break;
        long v = 0;
        // For a player line, "EndRatings" followed by "=" would index one past the end of the set,
        // so it is refused before the write below.
        if (index == count || !pairs.NextInt(v)) {
            g_AppContext.ReportError("Game Config file error: ratings for object %s!",
                                     FileText(def.name).c_str());
        }
        (*values)[index] = static_cast<float>(v);
    }
}

// Gathers the whole line into locals first, since keys may come in any order, and only then checks
// it and builds the record. It relies on the DefineObject line having set both the object id and
// the definition's type keyword.
void ParseCollisionObject(ConfigFile& file, const char* rest, ObjectDef& def, int id) {
    int type = -1;
    // Stays -1 in the record when the line names no component.
    long component = -1;
    float radius = -1.0f;
    float centroid[3] = {};
    float attachPoint[3] = {};
    bool haveCentroid = false, haveAttach = false, useDetail = false;
    PairScanner pairs(rest);
    char key[kConfigTokenSize];
    // Initialised for the same reason as in ParseModelObjDef: the message may print it without a
    // value having been read.
    char value[kConfigTokenSize] = "";
    bool hasEquals = false;
    while (pairs.NextKey(key, hasEquals)) {
        if (EqualsNoCase(key, "type")) {
            type = pairs.NextValue(value) ? FindKeyword(value, g_BubbleTypes, kBubbleTypeCount) : -1;
            if (type < 0) {
                g_AppContext.ReportError("Game Config file error: bad collision object type keyword %s!",
                                         FileText(value).c_str());
            }
            // Both randomizer kinds use the same word in the file; the object's own type tells
            // them apart. The separate row matters for the slot: object 80 gets 103 + (80 - 80) =
            // 103 from row 22.
            if (type == kRandomizerBubble && def.keywordIndex == kKeywordRedRandomizer)
                type = kRedRandomizerBubble;
        } else if (EqualsNoCase(key, "component")) {
            if (!pairs.NextInt(component))
                g_AppContext.ReportError("Game Config file error: collision radius %s!",
                                         FileText(rest).c_str());
        } else if (EqualsNoCase(key, "radius")) {
            if (!pairs.NextFloat(radius, key, kRadius))
                g_AppContext.ReportError("Game Config file error: collision radius %s!",
                                         FileText(rest).c_str());
        } else if (EqualsNoCase(key, "centroid")) {
            if (!pairs.NextFloat(centroid[0], key, kCoordinate) ||
                !pairs.NextFloat(centroid[1], key, kCoordinate) ||
                !pairs.NextFloat(centroid[2], key, kCoordinate)) {
                g_AppContext.ReportError("Game Config file error: collision centroid %s!",
                                         FileText(rest).c_str());
            }
            haveCentroid = true;
        } else if (EqualsNoCase(key, "attachPoint")) {
            if (!pairs.NextFloat(attachPoint[0], key, kCoordinate) ||
                !pairs.NextFloat(attachPoint[1], key, kCoordinate) ||
                !pairs.NextFloat(attachPoint[2], key, kCoordinate)) {
                g_AppContext.ReportError("Game Config file error: collision attachPoint %s!",
                                         FileText(rest).c_str());
            }
            haveAttach = true;
        } else if (EqualsNoCase(key, "useDetail")) {
            // A bare flag: no value is read, so the next word is taken as the next key.
            useDetail = true;
        } else {
            break;
        }
    }
    if (type < 0)
        g_AppContext.ReportError("Game Config error: collision object type missing: %s!",
                                 FileText(rest).c_str());
    if (!haveCentroid)
        g_AppContext.ReportError("Game Config error: collision centroid missing: %s!",
                                 FileText(rest).c_str());
    // A scoop follows its dromer's attach point; without one it would follow nothing.
    if (type == kScoopBubble && !haveAttach) {
        g_AppContext.ReportError("Game Config file error: DromerScoopBubble of %s has no attachPoint in %s!",
                                 FileText(def.name).c_str(), FileText(file.Name()).c_str());
    }
    auto record = std::make_unique<BubbleDef>();
    // Holds the bubble type only until SetUpGameObjectAssignment replaces it with the table slot.
    // Whatever depends on the type has to use the local variable after that.
    record->id = static_cast<int16_t>(type);
    // Scoops get kind 4, ramps 5 and the other types 1. Kind 4 also decides below whether the
    // owner's id is stored.
    record->kind = type == kScoopBubble ? 4 : type == kRampBubble ? 5 : 1;
    if (haveAttach) {
        record->attach = std::make_unique<BubbleAttach>();
        // Only a scoop records which object it belongs to; an attach point on another type stores
        // 0.
        record->attach->ownerWord = static_cast<int16_t>(record->kind == 4 ? id : 0);
        record->attach->component = ClampShort(component);
        record->attach->x = attachPoint[0];
        record->attach->y = attachPoint[1];
        record->attach->z = attachPoint[2];
    } else {
        // useDetail has an effect only on a line without an attachPoint, because the flag is set
        // in this branch alone.
        record->hullFlag = useDetail ? 1 : 0;
    }
    // Must run while record->id is still the type and after the id of the block is known. The file
    // is passed only to be named in an error.
    SetUpGameObjectAssignment(id, *record, &file);
    record->sphere = std::make_unique<BubbleSphere>();
    record->sphere->component = ClampShort(component);
    record->sphere->radius = radius;
    record->sphere->x = centroid[0];
    record->sphere->y = centroid[1];
    record->sphere->z = centroid[2];
    // The definition takes ownership, so the record pointer is empty from here on.
    def.AppendCollision(std::move(record));
}

// Takes each word of the line as a plan name, with no keys or "=". Names are appended in order and
// duplicates are kept, so several SetPlans lines add up.
void ParsePlanList(const char* rest, ObjectDef& def) {
    const char* pos = rest;
    char name[kConfigTokenSize];
    while (pos) {
        const char* end = nullptr;
        if (!NextToken(pos, name, nullptr, kValueDelimiters, kConfigTokenSize, &end)) break;
        def.planNames.emplace_back(name);
        pos = end;
    }
}

}  // namespace

// Starts a new file and resets the line count first, so the object can be used again for another
// file. The name is looked up below the data folder, and a null name counts as empty.
bool ConfigFile::Open(const char* name) {
    m_name = name ? name : "";
    m_lineNumber = 0;
    // Dropped before the new file is tried and set again only on success. After a failed open
    // there is no location left that points into the previous file.
    m_location.reset();
    const PathString path = MakeDataPath(g_AppContext.dataFolder, m_name.c_str());
    m_path = ToForwardSlashPath(path.c_str());
    // Its readers open the budget for its size around each of their parse
    // loops: what an object block then loads is charged to its own files.
    if (!m_stream.Open(path.c_str(), FileStream::kRead)) return false;
    // ReadNextObjectDef sizes each block's budget from this value, so the file must be open before
    // blocks are read.
    m_size = m_stream.Size();
    m_location.emplace(m_path);
    return true;
}

// Turns a spent budget into an error naming the file and the reason. A budget that ended because
// loading was stopped is passed over, since that says nothing about the file.
void CheckLoadBudget(const ConfigFile& file, ScopedLoadBudget& budget) {
    if (!budget.Spent() || budget.End() == LoadEnd::kStopped) return;
    g_AppContext.ReportError("%s is damaged: %s!", FileText(file.Name()).c_str(), budget.Reason().c_str());
}

// Reports only a missing or unreadable file; for other open results it returns without a message,
// which leaves them to the caller.
void ConfigFile::ReportOpenFailure() const {
    const ReadStatus status = m_stream.OpenStatus();
    if (status == ReadStatus::kMissing || status == ReadStatus::kUnreadable) ReportSdlError();
}

// Gives the next line that has text, copies it into the caller's string and records its number for
// later messages. Returns false at the end of the file, leaving the string as it was.
bool ConfigFile::ReadLine(std::string& line) {
    const char* text = nullptr;
    // Taken before the read, because it must count the line ends in front of the text and not the
    // one that closes it. With three line ends already read, the line is number 4.
    int lineEnds = m_stream.LineEndsRead();
    int length = m_stream.ReadLine(&text);
    // A file that begins with line ends gives one 0 before its first line;
    // runs of line ends are swallowed whole, so one more read is enough.
    if (length == 0 && !m_stream.AtEnd()) {
        // The count has to be taken again, or the line ends that were just swallowed would be
        // missing from the line number.
        lineEnds = m_stream.LineEndsRead();
        length = m_stream.ReadLine(&text);
    }
    // Covers both an empty result at the end of the file and a negative length.
    if (length <= 0) return false;
    m_lineNumber = lineEnds + 1;
    if (m_location) m_location->SetLine(m_lineNumber);
    line.assign(text, static_cast<size_t>(length));
    return true;
}

// Converts record.id in place, from a bubble type on entry to a collision-table slot on return. It
// must therefore run once per record: a second call would take the slot for a type. For example, a
// DromerModelBubble of object 5 enters as 1 and leaves as 0 + 3 * 5 = 15.
bool SetUpGameObjectAssignment(int id, BubbleDef& record, ConfigFile* file) {
    if (record.id < 0 || record.id >= kBubbleTypeCount) {
        g_AppContext.ReportError("Game Config Error: unused mod ID %hd: in SetUpGameObjectAssignment!",
                                 static_cast<short>(id));
    }
    // Stays -1 when the type is unknown or a goal bubble is used on an object other than 7 or 8.
    // The sum is done in 64 bits so that a large id cannot overflow before the range test.
    int64_t colId = -1;
    if (record.id >= 0 && record.id < kBubbleTypeCount) {
        const BubbleSlots& slots = g_BubbleSlots[record.id];
        if (slots.lastObject < 0 || (id >= slots.firstObject && id <= slots.lastObject)) {
            colId = slots.base + int64_t{slots.step} * (int64_t{id} - slots.firstObject);
        }
    }
    // Records of objects that get no id of their own (bench players, a team's
    // rok look) are never registered; every other one must name a table entry.
    if (id >= 0 && id < kObjectIdCount && (colId < 0 || colId >= kCollisionObjectCount)) {
        g_AppContext.ReportError(
            "Game Config file error: collision object id %d of object %d out of range in %s!",
            static_cast<int>(colId), id, FileText(file ? file->Name() : "").c_str());
    }
    // kCollisionObjectCount, one past the last valid slot, marks a record without a place in the
    // table. Code that indexes the table by this id must test for it first.
    record.id =
        static_cast<int16_t>(colId < 0 || colId >= kCollisionObjectCount ? kCollisionObjectCount : colId);
    return true;
}

// Reverses the slot formula by trying the owner ids of each type. Index 25 matches GoalSideBubble
// at id 8, since 21 + 4 * (8 - 7) = 25, so the answer is 8. Returns -1 for an index that no owner
// maps to, such as 26.
int CollisionObjectOwner(int index) {
    for (int type = 0; type < kBubbleTypeCount; ++type) {
        const BubbleSlots& slots = g_BubbleSlots[type];
        for (int id = g_BubbleOwners[type].first; id <= g_BubbleOwners[type].last; ++id) {
            if (slots.base + slots.step * (id - slots.firstObject) == index) return id;
        }
    }
    return -1;
}

namespace {

// Reads lines until one block is complete and returns it. A null result means that the lines ran
// out or the budget ended the load before a block was finished, so it doubles as the end-of-file
// signal.
std::unique_ptr<ObjectDef> ReadObjectDefLines(ConfigFile& file, ScopedLoadBudget& budget, int& id,
                                              bool rokBlock) {
    std::unique_ptr<ObjectDef> def;
    std::string line;
    char keyword[kConfigTokenSize];
    while (file.ReadLine(line)) {
        CheckLoadBudget(file, budget);  // a step a line
        const char* rest = nullptr;
        // A line without a token is skipped; the number kept by the file still moves on.
        if (!SplitKeyword(line.c_str(), keyword, rest)) continue;
        int k = FindKeyword(keyword, g_ConfigKeywords, kConfigKeywordCount);
        // With fixed plans, this spelling also stands for the special goalie set; without them the
        // line is skipped as unknown.
        if (k < 0 && g_FixedPlans && EqualsNoCase(keyword, "SetSpecialRatings")) k = kSetSpecialGoalieRatings;
        // Unknown words are skipped before the check for an open block, so free text between
        // blocks does no harm.
        if (k < 0) continue;
        // A second DefineObject before the end of the block discards the definition read so far
        // and starts an empty one.
        if (k == kDefineObject) {
            def = std::make_unique<ObjectDef>();
            // Remembers where the block began, because the file's line number moves on with each
            // line read.
            def->file = file.Path();
            def->line = file.LineNumber();
            ParseModelObjDef(file, line.c_str(), rest, *def, id, rokBlock);
            continue;
        }
        // Applies to each known keyword except DefineObject, so a stray EndObjectDefinition, or
        // Environment, HomeTeam or AwayTeam before a block, is refused here too.
        if (!def) {
            g_AppContext.ReportError(
                "Game Config file error: missing DefineObject before other parameters %s!",
                FileText(rest).c_str());
        }
        switch (k) {
            case kEndObjectDefinition:
                // Replaces the -1 marks now that the whole block has been seen. Set 0 gets 50 for
                // entry 60 and 40 for entry 62, and sets 1 and 2 get 0. Only sets created by a
                // player line are touched, and a -1 written in the file is replaced as well.
                for (int set = 0; set < 3; ++set) {
                    auto& values = def->ratingSets[set];
                    if (!values || def->ratingSetKinds[set] != 1) continue;
                    if ((*values)[60] == -1.0f) (*values)[60] = set == 0 ? 50.0f : 0.0f;
                    if ((*values)[62] == -1.0f) (*values)[62] = set == 0 ? 40.0f : 0.0f;
                }
                return def;
            case kSetMotionParams:
                ParseMotionParams(rest, *def);
                break;
            // The plain keyword and the one ending in 1 both fill set 0, so the suffixes 1 to 3
            // map to sets 0 to 2. The goalie keywords work the same way on the same sets.
            case kSetRatings:
            case kSetRatings1:
                ParseRatings(rest, *def, 1, 0);
                break;
            case kSetRatings2:
                ParseRatings(rest, *def, 1, 1);
                break;
            case kSetRatings3:
                ParseRatings(rest, *def, 1, 2);
                break;
            case kSetGoalieRatings:
            case kSetGoalieRatings1:
                ParseRatings(rest, *def, 2, 0);
                break;
            case kSetGoalieRatings2:
                ParseRatings(rest, *def, 2, 1);
                break;
            case kSetGoalieRatings3:
                ParseRatings(rest, *def, 2, 2);
                break;
            // The only keyword that fills set 3, which is why the default handling at the end of a
            // block stops at set 2.
            case kSetSpecialGoalieRatings:
                ParseRatings(rest, *def, 2, 3);
                break;
            // The id is the one the DefineObject line left behind, not necessarily the one the
            // caller passed in.
            case kSetCollisionObject:
                ParseCollisionObject(file, rest, *def, id);
                break;
            case kSetPlans:
                ParsePlanList(rest, *def);
                break;
            default:
                break;  // game.cfg declarations mean nothing inside a block
        }
    }
    // A block a stop cut short is called off, not damaged.
    if (def && !LoadCalledOff()) {
        g_AppContext.ReportError("Game Config file error: missing of EndOfDefinition for %s!",
                                 FileText(def->name).c_str());
    }
    // Reached without a finished block, so an unfinished definition is destroyed here and not
    // handed out.
    return nullptr;
}

}  // namespace

// Reads one block under a budget of its own and returns null when there is none left, so callers
// can loop on it. On entry id is the number for types that do not draw their own, such as dromers;
// on return it is the number the object received.
std::unique_ptr<ObjectDef> ReadNextObjectDef(ConfigFile& file, int& id, bool rokBlock) {
    // A block's lines may number millions; what its objects then make (their
    // models and plans) is charged to the files those come from, and to this
    // block's budget around them.
    ScopedLoadBudget budget(file.Size(), file.Path());
    // Declared outside the callback so that the result survives it. It stays null if the read is
    // broken off by a refused allocation, and the budget is then checked once more to report the
    // cause.
    std::unique_ptr<ObjectDef> def;
    // Past its memory, the allocation is refused and the file with it.
    if (!RefuseAtAllocation(budget, [&] { def = ReadObjectDefLines(file, budget, id, rokBlock); }))
        CheckLoadBudget(file, budget);
    return def;
}

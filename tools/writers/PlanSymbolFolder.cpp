/*
 * Builds the text of small symbol files, namely enum headers and lists of animations, sounds and
 * HUD texts, and writes them into a data folder. The functions that build text touch no disk; the
 * writing functions create the folders and pass each text to one helper, which looks the name up
 * ignoring case and then keeps, replaces or creates the file. Two plan enum headers share one file
 * name, a short one written out by hand and a full one generated from name tables, so the order of
 * the calls and the keepExisting flag decide which one stays. Apart from the messages, a name's
 * number is its position in its table.
 */
#include "tools/writers/PlanSymbolFolder.h"

#include <iterator>
#include <span>
#include <vector>

#include "base/CaseBlind.h"
#include "tools/writers/TempDir.h"

namespace writers {

namespace fs = std::filesystem;

namespace {

// The entry of folder whose name matches name ignoring case, or an empty path.
fs::path FindNoCase(const fs::path& folder, const std::string& name) {
    // The error code keeps a missing or unreadable folder from throwing here: is_directory then
    // gives false and the caller gets the empty path, the same answer as for a name that was not
    // found.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return {};
    // If the folder cannot be opened, the iterator built with ec equals the end iterator and the
    // loop body never runs. The order of entries is unspecified, so where two names differ only in
    // case, either may be the one returned.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // Only the last part of the path is compared, but the whole path is returned, with the
        // spelling found on disk, so callers can write to it directly.
        if (EqualsNoCase(entry.path().filename().string(), name)) return entry.path();
    }
    return {};
}

// Despite the name, a file that is present is left alone only when keepExisting is true; with
// false its contents are replaced. The folder has to exist already, as nothing here creates it.
void WriteUnlessPresent(const fs::path& folder, const std::string& name, const std::string& text,
                        bool keepExisting) {
    const fs::path existing = FindNoCase(folder, name);
    if (!existing.empty() && keepExisting) return;
    // Reusing the path that was found keeps the spelling on disk. On a case-sensitive file system,
    // writing to folder / name instead could leave two files whose names differ only in case.
    WriteFileText(existing.empty() ? folder / name : existing, text);
}

}  // namespace

// The short header, with a handful of identifiers for each enumeration. Its numbers are not those
// of SampleEnumHeaderText: id_MSG_Hit is 1 here and 17 there, id_ACF_Shoot 2 here and 3 there. The
// behaviours from id_BEH_Fly (3) to id_BEH_CandyTracking (22) do agree, so text or plans made
// against one header cannot be assumed to fit the other.
std::string PlanEnumHeaderText() {
    // The enums are laid out in several ways: brace on the enum's line, brace on its own line,
    // several names to a line, a whole enum on one line, and a comment after an enumerator.
    // Whatever reads this text has to cope with each of them. Lines end in CR LF.
    return "// Plan operand identifiers\r\n"
           "#ifndef ENUMIDS_H\r\n"
           "#define ENUMIDS_H\r\n"
           "\r\n"
           "enum ID_MSG {\r\n"
           "    id_MSG_Null,\r\n"
           "    id_MSG_Hit,          // a dromer was hit\r\n"
           "    id_MSG_RokLoose,\r\n"
           "    id_MSG_Goal\r\n"
           "};\r\n"
           "\r\n"
           "enum CollisionObjectID { id_COL_Dromer, id_COL_Rok, id_COL_Wall };\r\n"
           "enum Behavior_IDs\r\n"
           "{\r\n"
           "    id_BEH_Idle, id_BEH_Chase, id_BEH_Guard, id_BEH_Fly, id_BEH_MonitorKeyboard,\r\n"
           "    id_BEH_UpdateWhileAttached, id_BEH_SetInPlace, id_BEH_OpenAndClose,\r\n"
           "    id_BEH_Tracking, id_BEH_Watching, id_BEH_TrackTrajectory, id_BEH_GlideToPosition,\r\n"
           "    id_BEH_FlyToward, id_BEH_TrackPassPrep, id_BEH_Avoidance, id_BEH_UpdateRelativePos,\r\n"
           "    id_BEH_SetFlatInPlace, id_BEH_DoNothing, id_BEH_SetMovingInPlace,\r\n"
           "    id_BEH_GlideBetweenFacing, id_BEH_HeadTracking, id_BEH_CoachTeam, id_BEH_CandyTracking\r\n"
           "};\r\n"
           "enum AgendaItemIDs { id_AGD_Wait, id_AGD_Follow };\r\n"
           "enum ActionFunctionIDs { id_ACF_Wait, id_ACF_SendMessage, id_ACF_Shoot };\r\n"
           "enum DecisionFunctionIDs { id_DCF_Always, id_DCF_HasRok };\r\n"
           "enum BehaviorSetParamFnIDs { id_BSP_Speed };\r\n"
           "enum InteractorSetParamFnIDs { id_ISP_Range };\r\n"
           "enum Pronouns { id_PRN_Self, id_PRN_Target };\r\n"
           "enum ID_MOD { id_MOD_Dromer, id_MOD_Rok };\r\n"
           "enum StatID { id_STAT_Goals, id_STAT_Shots, id_STAT_Hits };\r\n"
           "\r\n"
           "#endif\r\n";
}

namespace {

// The game's plan functions by number, without their id_ACF_ / id_DCF_ prefix.
// The game's plans name them by number, so the order is the numbering.
constexpr const char* kActionNames[] = {
    "AttachOwner",
    "DetachOwner",
    "Unused2",
    "Shoot",
    "Pass",
    "SendMessage",
    "SpeedBurst",
    "PlaySound",
    "Nop8",
    "CountStat",
    "StatTimeOrNow",
    "StampStatTime",
    "PlayGroupSound",
    "PlayGroupSoundIfOn",
    "Unused14",
    "Unused15",
    "AnimationPeek",
    "HoldOpponent",
    "PlaceOwner",
    "LaunchOwner",
    "TrackObject",
    "FirstIdToHuman",
    "SetViewOffset",
    "MoveViewOffset",
    "LookAtNext",
    "SetSecondId",
    "LookAtNextOther",
    "TrackLinePath",
    "MainCameraPath",
    "PathPositionOrFriction",
    "PlayAssembly",
    "PlayBehaviorAnimation",
    "SetAnimNotify",
    "SetAnimState",
    "Gather",
    "ResetPathPosition",
    "SetDefaultNotify",
    "ThrowAt",
    "ThrowFromHuman",
    "SetAnimSpeed",
    "ScaleAnimSpeed",
    "ApplyCameraSmoothing",
    "HoldWithParams",
    "ResetControls",
    "Unused44",
    "ViewOffsetToCamera",
    "RandomLob",
    "AimAt",
    "SetViewMode",
    "SetShotText",
    "LeadTrackedObject",
    "PlaySoundIfOn",
    "AddRating4",
    "SetPlanPoint",
    "SetRating4",
    "PlaySoundNear",
    "TiltHeading",
    "CameraAimHeight",
    "CameraNormalLift",
    "CameraLookHeight",
    "CameraSmoothing",
    "SetPlanSwitch",
    "CameraPullGain",
    "PaletteEffect",
    "RepeatKey",
    "GravityFactor",
    "Recoil",
    "HardRecoil",
    "Check",
    "Nop69",
    "SetLocalReal",
    "RatedRadius",
    "SetInPlay",
    "Multiplier",
    "TeamLight",
    "Damage",
    "BoxBounce",
    "LevelOrientation",
    "ObstacleBounce",
    "Retarget",
    "FollowTarget",
    "RampLaunch",
    "ColourOverride",
    "SetImmunity",
    "RatedBurst",
    "HealthAnimSpeed",
    "TeamSpeedBoost",
    "ControlObject",
    "Nop88",
    "AddTeamScore",
    "RandomizerSwap",
    "ChangeRating",
    "RandomizerCount",
    "SendMsgImmediate",
    "ExplodeAtSender",
    "ChargeShot",
    "PlaceInFront",
    "DropHeld",
    "SetContact",
    "SpeedBoost",
    "ExplodeBehind",
    "ExplodeAhead",
    "ExplodeUp",
    "SetHoldFlag",
    "Swerve",
    "HandRok",
    "Nop106",
    "ClearCarry",
    "KnockedOutBy",
    "FlagW",
    "ClearPreviousTracked",
    "FlagX",
    "QueueText",
    "Rebound",
    "KnockDown",
    "KnockOutCredit",
    "SetCreditedPlayer",
    "SubstituteRow",
    "Substitute",
    "QueueNamedText",
    "Nop120",
    "Unused121",
    "QueueTeamText",
    "ClearAssemblies",
    "TellMainCamera",
    "FocusOnSender",
    "HandControl",
    "Explode",
    "ExplodeHigher",
    "SpeedCapFactor",
    "EndPeriod",
    "Nop131",
    "Nop132",
    "PushToCentre",
    "FlagY",
    "Drop",
    "RemoteOnly136",
    "RemoteOnly137",
    "RemoteOnly138",
    "ShotRequest",
};
// Numbered by position like the actions, so a slot without a use still needs an entry: Nothing26
// is entry 26 and Unused139 the last. Names may recur between tables (FlagW is an action too)
// because the prefixes differ, but not within one, where the generated enum would define the same
// enumerator twice.
constexpr const char* kDecisionNames[] = {
    "OwnerAttached",
    "LastScoringSide",
    "RokAndFocus",
    "HeadingUp",
    "Quadrant",
    "Random",
    "SenderIsPartner",
    "IdAboveOne",
    "ValueLow16",
    "RokOnOwnHalf",
    "NotHuman",
    "PartnerIsHuman",
    "HumanHoldsRok",
    "PartnerAheadOfHuman",
    "HolderByForm",
    "OwnerRokState",
    "BSlow",
    "EscortSetUp",
    "OwnSideHoldsRok",
    "SpacedRandom",
    "TuningSwitch",
    "OpponentNearPartner",
    "NearerOpponent",
    "OpponentToTake",
    "PassChooser",
    "HumanHoldsRokValue",
    "Nothing26",
    "ContactDirection",
    "SpeedFactorRaised",
    "OwnerOrPartnerHolds",
    "HumanHoldsRokTwin",
    "HolderSide",
    "CarrierField",
    "OwnerOrHuman",
    "ValueLow16Twin",
    "Interception",
    "PlayOn",
    "ShotPower",
    "PlanSwitch",
    "ValueNibble0",
    "ValueNibble1",
    "ValueNibble4",
    "ValueNibbles",
    "HumanNotTurning",
    "InPathOf",
    "Throw",
    "LookUpBubbles",
    "MultiplierDisplay",
    "BFlyingOrSlow",
    "OpenPass",
    "PassReceiver",
    "OpponentAheadOrNear",
    "CheckStrength",
    "BDucking",
    "LightAndCarry",
    "TeamLightOff",
    "OpponentAheadOfHolder",
    "NearerOfPair",
    "BackgroundSound",
    "BoxTouch",
    "HeldByValue",
    "BoxCubeTouch",
    "CylinderTouch",
    "GateTest",
    "ThinCylinderTouch",
    "MultiplierLevel",
    "BoxTouchBehavior",
    "PassTest",
    "FreeRokChase",
    "MultiplierThreshold",
    "FightingMove",
    "OffWingJob",
    "SpeedRandom",
    "HalfpipeMove",
    "TurnstileRating",
    "Zero75",
    "Zero76",
    "Zero77",
    "ShotTest",
    "Zero79",
    "Aggression",
    "RandomizerPick",
    "ScoresClose",
    "RatingOfTarget",
    "ScoreBySide",
    "TeamCatalog",
    "NearMine",
    "SwarfMineRok",
    "RatingScaled",
    "WithinDistance",
    "Zero90",
    "OwnerSide",
    "NotLeading",
    "TargetFree",
    "QuietestArmory",
    "MineOrSwarf",
    "KnockOut",
    "FlagW",
    "FlagX",
    "HolderIsValue",
    "CheckOutcome",
    "NearestDromer",
    "CarrierIsValue",
    "OwnerSideTwin",
    "Reach",
    "TargetOut",
    "PartnerCanSub",
    "SubstituteRow",
    "HasSubstituteRow",
    "PartnerCanRest",
    "CanSubstitute",
    "PartnerAvailable",
    "PartnerCanSubstitute",
    "SubstituteToBringIn",
    "One",
    "HurdleTest",
    "SenderPlanRole",
    "HasImmunity",
    "CarriersOnSidesDiffer",
    "CheckReaction",
    "OpponentClose",
    "RokHandling",
    "TripleContact",
    "LongPass",
    "OpponentAhead",
    "TargetOutOfPlay",
    "KnockedOutTeams",
    "NearlyOutTeams",
    "OwnTeamNearlyOut",
    "WinnerSide",
    "WhoHoldsRok",
    "Nothing131",
    "Nothing132",
    "ShotTime",
    "NearestMultiplier",
    "RokNearerGoal",
    "AvailableMate",
    "HeadCameraPresent",
    "CarrierFocusNotOwner",
    "Unused139",
};
// Catches a dropped or added entry, and also a missing comma, which would join two neighbouring
// literals into one name and leave 139. It cannot see two entries swapped, which would silently
// renumber both.
static_assert(std::size(kActionNames) == 140 && std::size(kDecisionNames) == 140);

// The sample's own names for the other enumerations the plans use. Only the
// order matters to the game: it numbers each enumeration from 0.
constexpr const char* kBehaviorNames[] = {
    "GlideToObject",    "Glide",
    "RailSlide",        "Fly",
    "MonitorKeyboard",  "UpdateWhileAttached",
    "SetInPlace",       "OpenAndClose",
    "Tracking",         "Watching",
    "TrackTrajectory",  "GlideToPosition",
    "FlyToward",        "TrackPassPrep",
    "Avoidance",        "UpdateRelativePos",
    "SetFlatInPlace",   "DoNothing",
    "SetMovingInPlace", "GlideBetweenFacing",
    "HeadTracking",     "CoachTeam",
    "CandyTracking",    "GlideLCL",
    "FlyLCL",
};
// SpeedBurst and PaletteEffect are action names as well; the id_AGD_ prefix keeps the enumerators
// apart.
constexpr const char* kAgendaNames[] = {
    "BeAttached",
    "SteerToTarget",
    "SetPositionRelative",
    "SteerToward",
    "AdjustAcceleration",
    "SteerToPosition",
    "SteerBetweenFacing",
    "BungeeToward",
    "AvoidObjects",
    "MonitorKeys",
    "SpeedBurst",
    "GlideOnSurface",
    "SlideOnRail",
    "ProjectAndBounce",
    "StepAnimation",
    "RelaxToPosition",
    "SetAttitude",
    "RelaxYaw",
    "TimerActivity",
    "Track",
    "TrackTraj",
    "Watch",
    "TrackPasser_Receiver",
    "ViewIt",
    "PanSound",
    "HeadTrack",
    "DopplerSnd",
    "PaletteEffect",
    "DisplayShotPower",
    "DisplayPassBar",
    "MonitorHeldKeys",
    "UpdateShotPower",
    "ExplosionAnimation",
    "CheckAI",
    "CircleTrack",
};
// Focus stands at 10 and again at 14, where the number is added to the name to keep the
// enumerators distinct.
constexpr const char* kBehaviorParamNames[] = {
    "GlideBetween",   "Nothing",        "RearmTime",    "SteerTarget", "GlidePosition", "RelativePoint",
    "RelativeTarget", "AvoidTarget",    "TargetObject", "Animation",   "Focus",         "ActivateAnimation",
    "StoredEvent",    "PositionObject", "Focus14",      "Keep",        "DropKind",
};
constexpr const char* kInteractorParamNames[] = {"Store", "Arm"};
// A number within a name is its position, as in Unused40 and Offset41 to Offset56, which gives a
// quick check after an edit that nothing has shifted. PartnerBubble takes slot 51 in the midst of
// the offsets.
constexpr const char* kPronounNames[] = {
    "Self",
    "Partner",
    "Opponent1",
    "Opponent2",
    "DefendGoal",
    "DefendGoalSide",
    "DefendGoalZone",
    "AttackGoal",
    "AttackGoalSide",
    "AttackGoalZone",
    "ModelBubble",
    "Opponent1Bubble",
    "Opponent2Bubble",
    "SecondOfSide",
    "GoalPointIndex",
    "Human",
    "HumanFocus",
    "HumanPartner",
    "RokHolder",
    "RokHolderBubble",
    "OwnGoalie",
    "RokCarrier",
    "RokCarrierTwin",
    "AwarenessBubble",
    "RivalHolderPartnerBubble",
    "HumanOpponent1",
    "HumanOpponent2",
    "HumanBubble",
    "HumanOpponent1Bubble",
    "HumanOpponent2Bubble",
    "CameraLookAt",
    "HumanRivalGoalie",
    "BodyBubble",
    "Opponent1BodyBubble",
    "Opponent2BodyBubble",
    "OwnGoalieTwin",
    "FirstOfSide",
    "CameraTracked",
    "CameraTrackedPartner",
    "HumanAwarenessBubble",
    "Unused40",
    "Offset41",
    "Offset42",
    "Offset43",
    "Offset44",
    "Offset45",
    "Offset46",
    "Offset47",
    "Offset48",
    "Offset49",
    "Offset50",
    "PartnerBubble",
    "Offset52",
    "Offset53",
    "Offset54",
    "Offset55",
    "Offset56",
};
// The statistics a player's block counts; the batch CSV names its columns
// after them.
constexpr const char* kStatNames[] = {
    "Goals",           "Shots",          "QuickReleases", "ShotPct",        "PassPct",       "Passes",
    "PassesCaught",    "RokTime",        "RokTimeStart",  "RokTimeStop",    "WinPct",        "Checks",
    "Tries",           "Checked",        "ChecksTried",   "ChecksWon",      "Steals",        "SavesFaced",
    "Saves",           "Pickups",        "Fumbles",       "Assists",        "Hits",          "BenchTime",
    "BenchTimeStart",  "BenchTimeStop",  "Falls",         "DownTime",       "DownTimeStart", "DownTimeStop",
    "InstantReleases", "Bursts",         "BurstTime",     "BurstTimeStart", "BurstTimeStop", "OnePointGoals",
    "PointGoals",      "RunStart",       "RunStop",       "Points",         "PointTries",    "PointPct",
    "TwoPointGoals",   "FourPointGoals", "RunTime",       "Spare45",        "Spare46",       "Injuries",
    "KnockOuts",
};
// The scene messages: the numbers the game itself sends, and those the
// sample plans send each other.
struct MessageName {
    // The message's number, used directly as an index in SampleEnumHeaderText, so it must lie from
    // 0 to kMessageCount - 1. If two entries shared an id, the later one would win.
    int id;
    const char* name;
};
// Unlike the other tables this one is sparse: the number is written with each name and the gaps
// are filled when the header is built. Between GotRok at 3 and StopClock at 7, for instance, come
// Spare4, Spare5 and Spare6.
constexpr MessageName kMessageNames[] = {
    {0, "Shoot"},
    {1, "RokLoose"},
    {2, "LostRok"},
    {3, "GotRok"},
    {7, "StopClock"},
    {9, "Deflected"},
    {10, "LeftShell"},
    {11, "PickupSound"},
    {12, "HitSound"},
    {15, "Held"},
    {16, "LetGo"},
    {17, "Hit"},
    {21, "Caught"},
    {23, "Relaxed"},
    {25, "TakeSwarf"},
    {28, "HitAnimation"},
    {30, "CameraMode"},
    {44, "Matched"},
    {47, "TeamLight"},
    {53, "PassLost"},
    {57, "Switch"},
    {58, "Bounced"},
    {59, "DropHeld"},
    {67, "KeyCommand"},
    {68, "CaughtByObject"},
    {69, "GoalieHome"},
    {70, "FarOff"},
    {73, "MultiplierSound"},
    {76, "Activate"},
    {77, "FallBack"},
    {80, "ShotFired"},
    {87, "Substitute"},
    {91, "Restart"},
    {94, "SlowGlide"},
    {102, "GoForMultiplier"},
    {110, "GoForArmory"},
    {112, "HitAnimationAlt"},
    {120, "Think"},
    {121, "ShootKey"},
    {122, "PassKey"},
    {123, "BurstKey"},
    {124, "CheckKey"},
    {125, "PassTo"},
    {126, "Goal"},
    {127, "CreditCheck"},
    {128, "FaceOff"},
    {135, "PeriodEnd"},
    {136, "MatchEnd"},
};
// The length of the generated message enum, not of the table above. The highest id named is 136,
// so 137 to 141 come out as spares. A message with a higher id needs this raised first.
constexpr int kMessageCount = 142;
// The numbers follow from position here too, so a changed length is caught at compile time. The
// interactor parameters and the messages are not covered by this check.
static_assert(std::size(kBehaviorNames) == 25 && std::size(kAgendaNames) == 35 &&
              std::size(kBehaviorParamNames) == 17 && std::size(kPronounNames) == 57 &&
              std::size(kStatNames) == 49);

// Writes one enum, a name to a line and without explicit values, so the compiler or any other
// reader counts from 0 in the order of names. With the two interactor parameters the body is
// id_ISP_Store, then id_ISP_Arm, giving 0 and 1.
std::string EnumText(const char* type, const char* prefix, std::span<const char* const> names) {
    std::string text = std::string("enum ") + type + "\r\n{\r\n";
    // The separator depends on whether another name follows, so the last enumerator has no
    // trailing comma.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += std::string("    ") + prefix + names[i] + (i + 1 < names.size() ? ",\r\n" : "\r\n");
    return text + "};\r\n";
}

}  // namespace

// Generates the full header from the tables. The messages are first expanded to a dense list of
// kMessageCount names, since EnumText can number only by position; the other tables go in as they
// are.
std::string SampleEnumHeaderText() {
    std::vector<std::string> messages(kMessageCount);
    // Every slot gets its placeholder first, so that the named messages can overwrite theirs and
    // no slot is left empty. An empty one would yield a bare id_MSG_, repeated for each gap.
    for (int n = 0; n < kMessageCount; ++n)
        messages[static_cast<std::size_t>(n)] = "Spare" + std::to_string(n);
    for (const MessageName& m : kMessageNames) messages[static_cast<std::size_t>(m.id)] = m.name;
    std::vector<const char*> messageNames;
    // These pointers refer to the characters held by the strings in messages, so they are taken
    // only after the last name is assigned, and messages must stay unchanged until the text is
    // built.
    for (const std::string& m : messages) messageNames.push_back(m.c_str());
    return "// Plan operand identifiers\r\n"
           "#ifndef ENUMIDS_H\r\n"
           "#define ENUMIDS_H\r\n"
           "\r\n" +
           EnumText("ID_MSG", "id_MSG_", messageNames) +
           "enum CollisionObjectID { id_COL_Dromer, id_COL_Rok, id_COL_Wall };\r\n" +
           EnumText("Behavior_IDs", "id_BEH_", kBehaviorNames) +
           EnumText("AgendaItemIDs", "id_AGD_", kAgendaNames) +
           EnumText("ActionFunctionIDs", "id_ACF_", kActionNames) +
           EnumText("DecisionFunctionIDs", "id_DCF_", kDecisionNames) +
           EnumText("BehaviorSetParamFnIDs", "id_BSP_", kBehaviorParamNames) +
           EnumText("InteractorSetParamFnIDs", "id_ISP_", kInteractorParamNames) +
           EnumText("Pronouns", "id_PRN_", kPronounNames) + "enum ID_MOD { id_MOD_Dromer, id_MOD_Rok };\r\n" +
           EnumText("StatID", "id_STAT_", kStatNames) + "\r\n#endif\r\n";
}

// Replaces any plan enum header already there, whatever the case of its name. Calling
// WritePlanSymbolFiles afterwards with keepExisting true keeps this header; with false it puts the
// short one in its place.
void WriteSampleEnumHeader(const fs::path& dataDir) {
    fs::create_directories(dataDir);
    WriteUnlessPresent(dataDir, kPlanEnumHeaderName, SampleEnumHeaderText(), false);
}

// Fields are separated by tabs and their number varies from row to row: AA_Idle has two, AA_Run
// three and AA_TurnLeft one, with a heading row on top and a # comment in between.
std::string AnimAssemblyListText() {
    return "Assembly\tName\tNotes\r\n"
           "AA_Idle\tstanding still\r\n"
           "AA_Run\t12\t30\r\n"
           "# turns\r\n"
           "AA_TurnLeft\r\n";
}

// The first line states how many sounds follow, not counting the comment, so adding a row means
// changing the 3. The rows differ in length: Cheer has two numbers, the others three.
std::string SoundListText() {
    return "3 sounds\r\n"
           "# effects\r\n"
           "Hit1 500 3 0\r\n"
           "Cheer 1200 1\r\n"
           "Whistle 300 2 1\r\n";
}

// Each enum ends in an enumerator that equals the count of those before it: NUMRESMSGIDS is 2,
// NUMRESAGDIDS and NUMRESACFIDS are 1. New ids must go before it to keep that true.
std::string ReservedEnumHeaderText() {
    return "// Ids the game keeps for itself\r\n"
           "enum reservedMsgIDs\r\n"
           "{\r\n"
           "    id_MSG_Start,\r\n"
           "    id_MSG_Stop,\r\n"
           "    NUMRESMSGIDS\r\n"
           "};\r\n"
           "enum reservedAgdIDs { id_AGD_Idle, NUMRESAGDIDS };\r\n"
           "enum reservedACFIDs { id_ACF_SendMsgImmediate, NUMRESACFIDS };\r\n";
}

std::string InfoTextListText() {
    // A hundred entries: the match and the key handlers show entries up to 93.
    std::string text =
        "# HUD texts\r\n"
        "GOAL 10 Goal!\r\n"
        "FOUL 11 Foul play\r\n"
        "TIMEOUT 12 Time out\r\n";
    // Starts at 3 because three entries are written out above. Counting entries from 0, each
    // generated one then stands at the position its name gives, from TEXT_3 to TEXT_99, and the
    // total is 100.
    for (int i = 3; i < 100; ++i) {
        const std::string n = std::to_string(i);
        text += "TEXT_" + n + " " + n + " Message " + n + "\r\n";
    }
    return text;
}

// Writes the four basic files, three into dataDir and the assembly list into its animation folder,
// creating both folders if needed. The flag applies to each file separately, so with keepExisting
// true a partly filled folder gets only what it lacks.
void WritePlanSymbolFiles(const fs::path& dataDir, bool keepExisting) {
    fs::create_directories(dataDir);
    // An animation folder spelled in another case is used as it stands; only when there is none is
    // one created under the standard name.
    fs::path anim = FindNoCase(dataDir, kAnimFolderName);
    if (anim.empty()) {
        anim = dataDir / kAnimFolderName;
        fs::create_directories(anim);
    }
    WriteUnlessPresent(dataDir, kPlanEnumHeaderName, PlanEnumHeaderText(), keepExisting);
    WriteUnlessPresent(anim, kAnimAssemblyListName, AnimAssemblyListText(), keepExisting);
    WriteUnlessPresent(dataDir, kSoundListName, SoundListText(), keepExisting);
    WriteUnlessPresent(dataDir, kInfoTextListName, InfoTextListText(), keepExisting);
}

// The basic set plus the header of reserved ids. The basic files go first because that call
// creates dataDir, which the last write needs.
void WritePlanSymbolFiles1999(const fs::path& dataDir, bool keepExisting) {
    WritePlanSymbolFiles(dataDir, keepExisting);
    WriteUnlessPresent(dataDir, kReservedEnumHeaderName, ReservedEnumHeaderText(), keepExisting);
}

}  // namespace writers

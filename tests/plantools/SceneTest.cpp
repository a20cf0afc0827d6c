// Scenes: the configuration compiler, the record form and plan lookup.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "plantools/SceneCompile.h"
#include "plantools/SymbolTable.h"
#include "tools/writers/TempDir.h"

namespace {

using ortex::cc::Scene;

// Holds a single global message. The scene test uses it to show that a message known globally is
// not collected again for a type.
ortex::cc::OriginalSymbols Globals() {
    ortex::cc::OriginalSymbols symbols;
    symbols.records = {{"id_MSG_Global", 4, "ID_MSG"}};
    return symbols;
}

// Keeps its own copy of the map, so the returned function stays valid after the argument is gone.
// Names are looked up exactly as written, and an unknown one gives an empty result rather than an
// exception.
ortex::cc::PlanSourceFn Plans(std::map<std::string, std::string> plans) {
    return [plans](const std::string& name) -> std::optional<std::string> {
        // Stands for a source that fails by throwing; CompileFailures expects the text to come
        // back in the error as "plan boom: disk error".
        if (name == "boom") throw std::runtime_error("disk error");
        auto it = plans.find(name);
        if (it == plans.end()) return std::nullopt;
        return it->second;
    };
}

TEST(Scene, CompileCollectsTypesPlansAndMessages) {
    // Mixes CRLF, lone CR and LF line ends, both comment signs, spacing with and without blanks
    // round the equals sign, and id before or after type. "Other line" must be passed over without
    // an error.
    const std::string config =
        "DefineObject type = Keeper, id = id_MOD_Keeper # the goal keeper\r\n"
        "SetPlans A B\r"
        "SetCollisionObjs colObjID = id_COL_Stick // stick\n"
        "DefineObject type=keeper\n"
        "SetPlans B C\n"
        "SetCollisionObjs colObjID = id_COL_Pad\n"
        "Other line\n"
        "DefineObject id = id_MOD_Rok type = Rok\n";
    const auto plans = Plans({{"A", "{DO_ACTION id_ACF_Send id_MSG_Hello id_msg_hello id_MSG_global}"},
                              {"B", "id_MSG_Bye id_MSG_HELLO"},
                              {"C", "ID_MSG_Lower"}});
    Scene scene;
    // Starts with old text to show that success clears the error string.
    std::string error = "stale";
    ASSERT_TRUE(ortex::cc::compile_scene(config, Globals(), plans, scene, &error)) << error;
    EXPECT_EQ(error, "");
    ASSERT_EQ(scene.types.size(), 2u);
    EXPECT_EQ(scene.types[0].name, "Keeper");
    // Both Keeper objects feed one type, since type names match without regard to case. B is named
    // by each of them but is stored once, in the place where it was first seen.
    EXPECT_EQ(scene.types[0].plan_names, (std::vector<std::string>{"A", "B", "C"}));
    // id_MSG_HELLO counts as a repeat of id_MSG_Hello and the first spelling is kept.
    // id_MSG_global is left out because it matches the global symbol apart from case, and
    // ID_MSG_Lower because its prefix is in capitals.
    EXPECT_EQ(scene.types[0].message_names, (std::vector<std::string>{"id_MSG_Hello", "id_MSG_Bye"}));
    EXPECT_TRUE(scene.types[1].plan_names.empty());
    ASSERT_EQ(scene.objects.size(), 3u);
    EXPECT_EQ(scene.objects[0].name, "id_MOD_Keeper");
    EXPECT_EQ(scene.objects[1].name, "");
    EXPECT_EQ(scene.objects[1].type, 0);
    EXPECT_EQ(scene.objects[2].type, 1);
    ASSERT_EQ(scene.objects[1].collision_objects.size(), 1u);
    EXPECT_EQ(scene.objects[1].collision_objects[0].name, "id_COL_Pad");
    // Ids run on across objects: this is the only entry of its object, yet it gets 1 because
    // id_COL_Stick came earlier in the file.
    EXPECT_EQ(scene.objects[1].collision_objects[0].id, 1);

    EXPECT_EQ(scene.object_for_plan("b"), 0);
    EXPECT_EQ(scene.object_for_plan("nowhere"), -1);
    // Type 9 lies outside the two types, so the lookup has to pass over this object instead of
    // indexing with it. The second object, also a Keeper, then answers for the plan.
    scene.objects[0].type = 9;
    EXPECT_EQ(scene.object_for_plan("b"), 1);
}

TEST(Scene, CompileFailures) {
    // "id_MSG_" is 7 characters, so 57 more make a token of exactly 64 bytes, the first length
    // that is refused.
    const auto plans = Plans(
        {{"A", "id_MSG_x"}, {"Long", "id_MSG_" + std::string(57, 'x')}, {"Big", std::string(399999, ' ')}});
    std::string nine = "DefineObject type = T\n";
    for (int i = 0; i < 9; ++i) nine += "SetCollisionObjs colObjID = c" + std::to_string(i) + "\n";
    struct Case {
        std::string config;
        std::string message;
    } cases[] = {
        {"DefineObject id = x\n", "line 1: DefineObject without a type, or a key without a value"},
        {"\nDefineObject type = = T\n", "line 2: DefineObject without a type, or a key without a value"},
        {"DefineObject type = T id =\n", "line 1: DefineObject without a type, or a key without a value"},
        {"SetPlans A\n", "line 1: SetPlans outside an object"},
        {"SetCollisionObjs colObjID = c\n", "line 1: SetCollisionObjs outside an object"},
        {"DefineObject type = T\nSetCollisionObjs colObjID =\n", "line 2: a key without a value"},
        {nine, "line 10: more than 8 collision objects in one object"},
        {"# nothing\n", "no DefineObject"},
        {"DefineObject type = T\nSetPlans Missing\n",
         "This Plan file could not be opened: Data\\Plans\\Missing.txt"},
        {"DefineObject type = T\nSetPlans ..\\A\n",
         "This Plan file could not be opened: Data\\Plans\\..\\A.txt"},
        {"DefineObject type = T\nSetPlans boom\n", "plan boom: disk error"},
        {"DefineObject type = T\nSetPlans Long\n",
         "plan Long: a token of 64 or more bytes overflows the scene compiler's buffer"},
        {"DefineObject type = T\nSetPlans Big\n",
         "This plan file: Big is too large.  Why not break it up into separate plans?\n"},
    };
    for (const Case& c : cases) {
        Scene scene;
        std::string error;
        EXPECT_FALSE(ortex::cc::compile_scene(c.config, Globals(), plans, scene, &error)) << c.config;
        EXPECT_EQ(error, c.message) << c.config;
    }
    // Failure must be reported through the return value even when the caller passes no error
    // string. The plan source is empty as well, so plan A cannot be read.
    Scene scene;
    EXPECT_FALSE(
        ortex::cc::compile_scene("DefineObject type = T\nSetPlans A\n", Globals(), {}, scene, nullptr));
    // Type indices are 16-bit: a 32768th type is refused, not wrapped.
    std::string types;
    for (int i = 0; i < 32768; ++i) types += "DefineObject type=t" + std::to_string(i) + "\n";
    std::string error;
    EXPECT_FALSE(ortex::cc::compile_scene(types, Globals(), plans, scene, &error));
    EXPECT_EQ(error, "more than 32767 types or objects");
}

// A record-form scene: two types, then objects of 3 to N lines each.
std::string RecordScene(const std::string& collision_slots = "") {
    std::string empty_slots;
    for (int i = 0; i < 8; ++i) empty_slots += "0\n|\n";
    return "Scene dump 2 2\n"
           "Keeper 0 1 2\n  keeper\n id_MSG_Save\nid_MSG_Miss\n"
           "Rok 1 0 0\n"
           "\n"
           "obj id_MOD_Keeper Keeper 0\n1\nkeeper.mod\n| motion\n" +
           (collision_slots.empty() ? empty_slots : collision_slots) +
           "1\nkeeper\n"
           "obj id_MOD_Rok Rok 1\n0\n|\n" +
           empty_slots + "0\n";
}

TEST(Scene, ReadRecordForm) {
    // Fills two slots and leaves six empty, making the eight the reader expects. The first kind
    // carries a count of 3 and that many element lines, the second has none. The ids -5 and 32767
    // test a negative value and the top of the 16-bit range.
    const std::string slots = "4\nid_COL_Stick -5\n3\na\nb\nc\n1\nid_COL_Pad 32767\n" + [] {
        std::string s;
        for (int i = 0; i < 6; ++i) s += "0\n|\n";
        return s;
    }();
    Scene scene;
    std::string error = "stale";
    ASSERT_TRUE(ortex::cc::read_scene(RecordScene(slots), scene, &error)) << error;
    EXPECT_EQ(error, "");
    ASSERT_EQ(scene.types.size(), 2u);
    EXPECT_EQ(scene.types[0].plan_names, (std::vector<std::string>{"keeper"}));
    EXPECT_EQ(scene.types[0].message_names, (std::vector<std::string>{"id_MSG_Save", "id_MSG_Miss"}));
    ASSERT_EQ(scene.objects.size(), 2u);
    EXPECT_EQ(scene.objects[1].type, 1);
    // Only the filled slots become entries; the six empty ones leave no gaps or placeholders.
    ASSERT_EQ(scene.objects[0].collision_objects.size(), 2u);
    EXPECT_EQ(scene.objects[0].collision_objects[0].id, -5);
    EXPECT_EQ(scene.objects[0].collision_objects[1].name, "id_COL_Pad");

    writers::TempDir dir;
    writers::WriteFileText(dir.Path() / "scene.txt", RecordScene());
    Scene loaded;
    EXPECT_TRUE(ortex::load_scene_file(loaded, dir.File("scene.txt"), &error)) << error;
    EXPECT_EQ(loaded.objects.size(), 2u);
    writers::WriteFileText(dir.Path() / "bad.txt", "two words\n");
    EXPECT_FALSE(ortex::load_scene_file(loaded, dir.File("bad.txt"), &error));
    // Loading from a file puts the path in front of the reader's own message, so the text after
    // the colon is the same as read_scene would give.
    EXPECT_EQ(error, dir.File("bad.txt") + ": non-blank line 1: not a scene header");
}

TEST(Scene, RecordFormFailures) {
    const std::string good = RecordScene();
    // Changes the first match in a fresh copy, so the rows do not affect each other. The searched
    // text must occur in the good scene: otherwise find gives npos and std::string::replace
    // throws.
    auto replace = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "non-blank line 0: not a scene header"},
        {"2 2\n", "non-blank line 1: not a scene header"},
        {"Scene 40000 1\n", "non-blank line 1: more than 32767 types or objects"},
        {replace("Rok 1 0 0", "Rok 0 0 0"), "non-blank line 6: not an object type"},
        {replace("Rok 1 0 0", "Keeper 1 0 0"), "non-blank line 6: object type Keeper twice"},
        {"Scene 1 0\nKeeper 0 3 0\na\nb\n", "non-blank line 2: not an object type"},
        {replace("obj id_MOD_Rok Rok 1", "obj id_MOD_Rok rok 1"), "non-blank line 29: not an object"},
        {replace("1\nkeeper.mod", "x\nkeeper.mod"), "non-blank line 8: no model count"},
        {"Scene 0 1\nobj a T 0\n", "non-blank line 2: not an object"},
        {replace("| motion", "motion"), "non-blank line 10: no motion record"},
        {replace("| motion\n0\n|", "| motion\n5\n|"), "non-blank line 12: not a collision object"},
        {replace("| motion\n0\n|", "| motion\n1\nid_COL_X 40000"),
         "non-blank line 12: not a collision object"},
        {replace("| motion\n0\n|", "| motion\n0\nx"), "non-blank line 12: no empty collision-object record"},
        {replace("| motion\n0\n|", "| motion\n4\nid_COL_X 1\nmany"), "non-blank line 13: no element count"},
        {"Scene 0 1\n", "non-blank line 1: not an object"},
    };
    for (const Case& c : cases) {
        Scene scene;
        std::string error;
        EXPECT_FALSE(ortex::cc::read_scene(c.text, scene, &error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
    // The last element lines are missing.
    std::string cut = replace("| motion\n0\n|", "| motion\n4\nid_COL_X 1\n900");
    Scene scene;
    std::string error;
    EXPECT_FALSE(ortex::cc::read_scene(cut, scene, &error));
    EXPECT_EQ(error, "non-blank line 13: elements past the end");
}

}  // namespace

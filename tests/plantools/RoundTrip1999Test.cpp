// Braced plans of the later dialects: compiled, decompiled with the round-trip
// check, and compiled again to the same words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CaseBlind.h"
#include "plantools/numbers.h"
#include "tests/plantools/DecompileFixture.h"

namespace {

using ortex::DecompileOptions;
using ortex::cc::Scene;

// Compiles in dialect 3 with the same symbol table that the tests hand over as verify_symbols. By
// default there is no scene, no object (-1) and no source for other plans, which is enough for
// plans that refer only to themselves. The scene is passed on as a bare pointer, so it must stay
// alive during the call.
ortex::cc::CompileResult Compile3(const std::string& source, const Scene* scene = nullptr,
                                  int16_t object = -1, ortex::cc::PlanSourceFn plan_source = {}) {
    ortex::cc::CompileOptions options;
    options.dialect = 3;
    options.scene = scene;
    options.object = object;
    options.plan_source = std::move(plan_source);
    return ortex::cc::compile(source, plantest::Symbols(false), options);
}

// The plans cover what must survive the trip: nested blocks, integer, negative, fractional and hex
// values, a change to "Run" before that behaviour is declared, one from "Idle" to itself, and
// statements outside a behaviour.
const char* const kCorpus[] = {
    "{DO_ACTION id_ACT_Stop}\nEND_PLAN\n",
    "{DECLARE_BEHAVIOR id_BEH_Foo \"Walk_about\"\n"
    "  {SET_MESSAGE_INTERACTOR id_MSG_Hello\n"
    "    {DO_ACTION id_ACT_Kick 1 2.5 -3 id_PRN_Ball}\n"
    "    {CHANGE_TO_BEHAVIOR \"Run\"}\n"
    "  }\n"
    "}\n"
    "{DECLARE_BEHAVIOR id_BEH_Chase \"Run\"\n"
    "  {DECIDE_BY_AMONG id_DEC_Near\n"
    "    {Block {DO_ACTION id_ACT_Turn 0x10} {DataBlock 1 2 3}}\n"
    "    {Enable {ADD_AGENDA_ITEM id_AGI_Wait 4}}\n"
    "  }\n"
    "  {SET_COLLISION_INTERACTOR id_COL_Wall 2 {REMOVE_AGENDA_ITEM id_AGI_Wait}}\n"
    "  {SET_BEHAVIOR_PARAM id_BSP_Speed 1.5}\n"
    "}\n"
    "END_PLAN\n",
    "{GLOBAL_INTERACTORS {SET_TIMEOUTMSG 30 id_MSG_Bye}}\n"
    "{DECLARE_BEHAVIOR id_BEH_Idle \"Idle\" {CHANGE_TO_NEW_BEHAVIOR \"Idle\"}}\n"
    "{SET_AGENDA_ITEM_PARAM id_AGI_Wait 2 7}\n"
    "END_PLAN\n",
};

TEST(RoundTrip1999, BracedCorpus) {
    DecompileOptions options;
    options.braced = true;
    options.verify_symbols = &plantest::Symbols(false);
    for (const char* source : kCorpus) {
        const auto compiled = Compile3(source);
        // Stops the test here on failure, since the words would be of no use afterwards.
        // first_error() is followed only when the assertion fails, because the streamed message is
        // not evaluated otherwise.
        ASSERT_TRUE(compiled.ok) << source << compiled.first_error()->message;
        std::string text, error;
        ASSERT_TRUE(ortex::tools::decompile(compiled.words, plantest::Table(3), options, text, &error))
            << source << error;
        // An opening brace shows that the braced form was really used: the flat form would also
        // give the right words, and the comparison below could not tell them apart.
        EXPECT_EQ(text.front(), '{') << text;
        EXPECT_EQ(Compile3(text).words, compiled.words) << text;
    }
}

TEST(RoundTrip1999, MessagesOfASceneAndOtherPlans) {
    Scene scene;
    scene.types = {{"Keeper", {"keeper"}, {"id_MSG_Save"}}, {"Rok", {"rok"}, {"id_MSG_Roll", "id_MSG_Save"}}};
    scene.objects = {{"", 0, {}}, {"", 1, {}}};
    // The key differs in case from the "rok" in the source, and plan_source ignores case too, so
    // the name may come back in either spelling. The two behaviours stand in the order in which
    // plan_source declares them; keep both lists in step.
    const ortex::PlanBehaviourMap plans = {{"ROK", {"Idle", "Roll"}}};
    auto plan_source = [](const std::string& name) -> std::optional<std::string> {
        if (CompareNoCase(name, "rok") != 0) return std::nullopt;
        return std::string("DECLARE_BEHAVIOR 2 _0_ \"Idle\"\nDECLARE_BEHAVIOR 2 _0_ \"Roll\"\nEND_PLAN\n");
    };
    const auto compiled = Compile3(
        "{DECLARE_BEHAVIOR id_BEH_Foo \"Wait\"\n"
        "  {SET_MESSAGE_INTERACTOR id_MSG_Save {DataBlock id_MSG_Save}}\n"
        "  {DO_ACTION id_ACT_Kick _BROADCAST_ id_MSG_Save}\n"
        "  {CHANGE_OF_PLAN \"rok\" \"Roll\"}\n"
        "}\nEND_PLAN\n",
        &scene, 0, plan_source);
    ASSERT_TRUE(compiled.ok) << compiled.first_error()->message;
    DecompileOptions options;
    options.braced = true;
    options.scene = &scene;
    // The text must be made with the scene and object used for compiling. id_MSG_Save is the first
    // message of object 0's type but the second of the other type, so the object decides which
    // list applies.
    options.object = 0;
    options.plan_behaviours = &plans;
    options.verify_symbols = &plantest::Symbols(false);
    std::string text, error;
    ASSERT_TRUE(ortex::tools::decompile(compiled.words, plantest::Table(3), options, text, &error)) << error;
    EXPECT_EQ(Compile3(text, &scene, 0, plan_source).words, compiled.words) << text;
}

// A statement the braced form cannot say again (SET_DEBUG emits nothing in a
// block) is written flat instead.
TEST(RoundTrip1999, FlatFallback) {
    const std::vector<uint32_t> words = plantest::Words().kw(0x40000000).v({1}).kw(0x60001).v({1, 5}).end().w;
    // Ties the hand-built words to a real flat source first, so a later mismatch cannot be blamed
    // on a wrong fixture.
    ASSERT_EQ(Compile3("Block 1\nSET_DEBUG 1 5\nEND_PLAN\n").words, words);
    DecompileOptions options;
    options.braced = true;
    options.verify_symbols = &plantest::Symbols(false);
    std::string text, error;
    ASSERT_TRUE(ortex::tools::decompile(words, plantest::Table(3), options, text, &error)) << error;
    // Braces were asked for, yet none may appear anywhere in the text. The call still succeeds, so
    // a caller cannot take braced text for granted.
    EXPECT_EQ(text.find('{'), std::string::npos) << text;
    EXPECT_EQ(Compile3(text).words, words);
}

}  // namespace

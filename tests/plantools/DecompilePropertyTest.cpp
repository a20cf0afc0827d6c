// Properties of the decompiler over plan sources and over random word streams.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "plantools/Decompile.h"
#include "tests/plantools/DecompileFixture.h"

namespace {

using namespace ortex;
using namespace ortex::tools;

// Stands in for the folder of other plans: CHANGE_OF_PLAN needs the named plan's source to turn a
// behaviour name into its number. Any other name gives nullopt.
std::optional<std::string> KeeperSource(const std::string& name) {
    if (name == "Keeper") return plantest::PlanText("keeper.txt");
    return std::nullopt;
}

// The compiler tests' plans and sources that reach the other spelling rules.
std::vector<std::string> Corpus() {
    return {
        plantest::PlanText("chaser.txt"),
        plantest::PlanText("keeper.txt"),
        "DECLARE_BEHAVIOR 2 id_BEH_Foo \"Go_Home\"\n"
        "  DECIDE_BY_AMONG 3 id_DEC_Near\n"
        "    DO_ACTION 3 id_ACT_Kick _BROADCAST_ -1048575\n"
        "    DO_ACTION 4 id_ACT_Turn 1048576.0 -0.0 3.1415927\n"
        "  DECIDE_BY_WITH_AMONG 4 id_DEC_Near 0.25 DO_ACTION 1 id_ACT_Stop 7\n"
        "  SET_TIMEOUTMSG 2 30 id_MSG_Bye\n"
        "  ADD_AGENDA_ITEM 2 id_AGI_Wait 0x7fffffff\n"
        "  SET_BEHAVIOR_PARAM 2 id_BSP_Speed -2.5\n"
        "  SET_COLLISION_INTERACTOR 2 id_COL_Wall CHANGE_TO_BEHAVIOR 1 _PREVIOUS_BEH_\n"
        "DECLARE_BEHAVIOR 2 id_BEH_Foo \"Go_Home\"\n"
        "  CHANGE_TO_BEHAVIOR 1 \"Go_Home\"\n"
        "  DO_ACTION 2 id_ACT_Kick id_PRN_Self\n"
        "  GLOBAL_INTERACTORS 1 SET_MESSAGE_INTERACTOR 1 id_MSG_Hello\n"
        "END_PLAN\n",
        "DECLARE_LOCAL_REALS 3 \"A\" \"B\" \"LocalReal0\"\n"
        "SET_INTERACTOR_PARAM 2 id_SET_InteractorName \"Door\"\n"
        "SET_INTERACTOR_PARAM 2 id_SET_InteractorName \"B\"\n"
        "DO_ACTION 3 id_ACT_Jump \"A\" \"LocalReal0\"\n"
        "SET_DEBUG 1 1 SET_TRACE 1 0\n"
        "END_PLAN\n",
    };
}

class Sources : public ::testing::TestWithParam<uint8_t> {};

TEST_P(Sources, RecompileToTheSameWordsAndDecompileIdempotently) {
    const uint8_t dialect = GetParam();
    for (const std::string& source : Corpus()) {
        const auto first = plantest::Compile(source, dialect, false, KeeperSource);
        ASSERT_TRUE(first.ok) << source << plantest::Formatted(first).front();
        bool ok = false;
        std::string error;
        const std::string text = plantest::Decompiled(first.words, dialect, {}, &ok, &error);
        ASSERT_TRUE(ok) << error;
        const auto second = plantest::Compile(text, dialect, false, KeeperSource);
        ASSERT_TRUE(second.ok) << text;
        EXPECT_EQ(second.words, first.words) << text;
        EXPECT_EQ(plantest::Decompiled(second.words, dialect), text);
    }
}

INSTANTIATE_TEST_SUITE_P(Decompile, Sources, ::testing::Values(uint8_t{0}, uint8_t{1}),
                         plantest::DialectName);

// Streams built statement by statement from the keyword table, with operands
// drawn from the classes the spellers treat apart.
class StreamGenerator {
public:
    // One seed fixes the whole stream, so a failing seed can be run again. The distributions are
    // left to the standard library, so another library may build other streams from the same seed.
    explicit StreamGenerator(uint32_t seed) : rng_(seed) {}

    std::vector<uint32_t> Make() {
        words_.clear();
        const int statements = Pick(1, 12);
        for (int i = 0; i < statements; ++i) Statement(0);
        // One stream in twenty lacks END_PLAN, which verification must refuse because such a plan
        // does not compile.
        if (Pick(0, 19) != 0) Push(0xABCDEFFF, 0xFFFF0000);
        return words_;
    }

private:
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    void Push(uint32_t a, uint32_t b) {
        words_.push_back(a);
        words_.push_back(b);
    }

    uint32_t NodeId() {
        static const uint32_t ids[] = {0x30000,  0x50000,  0x30001,  0x50001,  0x50002,  0x1A0001,
                                       0x1A0003, 0x1A0002, 0x1B0000, 0x160000, 0x70002,  0x70000,
                                       0x160001, 0x70003,  0x180001, 0x180000, 0x180002, 0x180003,
                                       0x170000, 0x170001, 0x60001,  0x60002,  0x70005,  0x40000000};
        // One id in fifty is random and will mostly be unknown. The list also holds ids that one
        // dialect refuses, such as 0x70005 in dialect 0 and 0x170001 in dialect 3.
        if (Pick(0, 49) == 0) return static_cast<uint32_t>(rng_());
        return ids[Pick(0, std::size(ids) - 1)];
    }

    uint32_t Value() {
        switch (Pick(0, 9)) {
            case 0:
                return static_cast<uint32_t>(Pick(-3, 12));
            case 1: {
                static const uint32_t special[] = {0xFFFF,     0xABCDABCA, 0xABCDABCB,
                                                   0xABCDABCC, 0xABCDABCD, 0xABCDABCE};
                return special[Pick(0, 5)];
            }
            case 2:
                // Pronouns 0 and 1 have names in the test symbols; 2 and 3 do not and must be
                // written as hex.
                return 0xFEDC0000u | static_cast<uint32_t>(Pick(0, 3));
            case 3:
                return 0xFEDD0000u | static_cast<uint32_t>(Pick(0, 3));
            case 4:
                return 0xEDCB0000u | static_cast<uint32_t>(Pick(0, 3));
            case 5:
                return 0xDCBA0000u | static_cast<uint32_t>(Pick(0, 3));
            case 6: {
                const float f = std::uniform_real_distribution<float>(-1e6f, 1e6f)(rng_) /
                                static_cast<float>(Pick(1, 1000));
                uint32_t v;
                std::memcpy(&v, &f, sizeof v);
                return v;
            }
            case 7:
                return static_cast<uint32_t>(rng_());
            case 8:
                // These bounds are the largest magnitudes that format_value writes in decimal; one
                // step further is hex.
                return static_cast<uint32_t>(Pick(-1048575, 1048575));
            default:
                return static_cast<uint32_t>(Pick(0, 3));
        }
    }

    void String() {
        static const char alphabet[] = "abcXYZ 019_#,(/)*\"{}&\xE9";
        words_.push_back(0xABCDEFFE);
        // 38 draws in 41 give a short string. The others give 30 to 45 characters, on both sides
        // of the 37 that the flat 1996 spelling allows.
        const int n = Pick(0, 40) < 38 ? Pick(0, 12) : Pick(30, 45);
        for (int i = 0; i < n; ++i) {
            // Pick includes its upper bound, so the 2 taken off leaves out the literal's closing
            // NUL.
            const char c = Pick(0, 9) == 0 ? alphabet[Pick(0, sizeof alphabet - 2)]
                                           : static_cast<char>('a' + Pick(0, 25));
            words_.push_back(static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c))));
        }
        // One string in a hundred has no zero word, so it swallows the words after it or runs off
        // the end of the stream.
        if (Pick(0, 99) != 0) words_.push_back(0);
    }

    void Statement(int depth) {
        const uint32_t id = NodeId();
        Push(0xABCDEFFF, id);
        const int count = Pick(0, 4);
        const uint32_t high = Pick(0, 29) == 0 ? 0x8000u : (Pick(0, 49) == 0 ? 0x10000u : 0u);
        words_.push_back(static_cast<uint32_t>(count) | high);
        for (int k = 0; k < count; ++k) {
            const int kind = Pick(0, 9);
            if (kind == 0 && depth < 4)
                Statement(depth + 1);
            else if (kind == 1 || (k == 1 && id == 0x70000) || (k == 0 && id == 0x160000))
                String();
            else
                words_.push_back(Value());
        }
    }

    std::mt19937 rng_;
    std::vector<uint32_t> words_;
};

bool Listed(const std::string& error) {
    const char* const listed[] = {"truncated token stream at dword ",
                                  "unknown node id ",
                                  " is not a keyword of ",
                                  "statements nested more than ",
                                  "string \"",
                                  "message ",
                                  "not expressible: "};
    for (const char* reason : listed) {
        // A reason that starts with a space follows a keyword's name and may stand anywhere in the
        // error; the others must open it.
        if (error.rfind(reason, 0) == 0 || (reason[0] == ' ' && error.find(reason) != std::string::npos))
            return true;
    }
    return false;
}

TEST(Decompile, RandomStreamsFailWithAListedReasonOrRoundTripExactly) {
    DecompileOptions options;
    options.verify_symbols = &plantest::Symbols(false);
    int round_trips = 0;
    for (uint32_t seed = 1; seed <= 3000; ++seed) {
        const std::vector<uint32_t> words = StreamGenerator(seed).Make();
        std::string text, error;
        if (decompile(words, plantest::Table(0), options, text, &error)) {
            ++round_trips;
            const auto again = plantest::Compile(text, 0);
            ASSERT_TRUE(again.ok) << "seed " << seed << "\n" << text;
            ASSERT_EQ(again.words, words) << "seed " << seed << "\n" << text;
        } else {
            ASSERT_TRUE(Listed(error)) << "seed " << seed << ": " << error;
        }
    }
    // The generator must keep reaching the writers, not only their refusals.
    EXPECT_GT(round_trips, 300);
}

// No verify_symbols are set, so text that is accepted is not compared with the words here; the
// test checks the reason of each refusal, for the braced and the flat layout over the same seeds.
TEST(Decompile, RandomStreamsInTheLaterDialectsFailOnlyWithListedReasons) {
    cc::Scene scene;
    scene.types.push_back({"T", {}, {"id_MSG_Wake"}});
    // The 0 is the index of the type above, which gives object 0 its message names.
    scene.objects.push_back({"id_OBJ_A", 0, {}});
    for (const bool braced : {true, false}) {
        DecompileOptions options;
        options.braced = braced;
        options.scene = &scene;
        options.object = 0;
        for (uint32_t seed = 1; seed <= 1000; ++seed) {
            const std::vector<uint32_t> words = StreamGenerator(seed).Make();
            std::string text, error;
            if (!decompile(words, plantest::Table(3), options, text, &error)) {
                ASSERT_TRUE(Listed(error)) << "seed " << seed << ": " << error;
            }
        }
    }
}

}  // namespace

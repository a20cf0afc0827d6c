// The `ortex` command run as a program over a folder of plans.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/plantools/CompileFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tools/writers/TempDir.h"

namespace {

namespace fs = std::filesystem;

// What one run of the command left behind. A status of -1 means the pipe did not open or the
// process did not exit normally; a real exit code lies between 0 and 255, so the two cannot be
// mistaken for each other.
struct Result {
    int status = -1;
    std::string output;  // standard output and standard error together
};

// environment: assignments the command runs with ("NAME=value ...").
Result Ortex(const std::string& arguments, const std::string& environment = "") {
    // Runs the program through the shell by way of popen. The arguments go in unquoted, so a test
    // can pass redirections such as < and >, and must wrap its paths in Q itself. Since 2>&1 comes
    // after the arguments, a test that sends standard output to a file sends standard error there
    // too.
    Result run;
    const std::string command = (environment.empty() ? "" : "env " + environment + " ") + "'" +
                                YRRA_ORTEX_EXE + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    // Reads to the end of the pipe before pclose, so the command can finish writing however much
    // it prints. The append takes an explicit length because output may hold zero bytes.
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    // pclose gives a wait status, not an exit code: WIFEXITED must hold before WEXITSTATUS means
    // anything.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Single quotes carry a name with a space, such as "My Plan.txt", through the shell as one
// argument. The path must hold no single quote of its own.
std::string Q(const fs::path& path) {
    return "'" + path.string() + "'";
}

// A game folder with the compiler tests' symbols under a mixed-case name,
// and the test plans copied into a plans folder with their names' case changed.
struct CommandFixture : ::testing::Test {
    // Must stay the first member: members are initialized in the order they are declared, and the
    // three paths below are built from it.
    writers::TempDir dir;
    fs::path game = dir.Path() / "Data";
    fs::path plans = dir.Path() / "Plans";
    fs::path round = dir.Path() / "Round";
    // Stems as spelled in the plans folder, after the change of case, so that a test can build
    // file names from them directly.
    std::vector<std::string> names;

    // Runs before each test, so each one starts from a fresh folder and may overwrite the header
    // or add plans without touching the others.
    void SetUp() override {
        writers::WriteFileText(game / "EnumIDs.H", plantest::kEnumHeader);
        fs::create_directories(round);
        for (const auto& entry : fs::directory_iterator(plantest::PlansFolder())) {
            std::string stem = entry.path().stem().string();
            // toupper is undefined for a negative char, hence the cast to unsigned char first. The
            // stem "chaser" becomes "Chaser".
            stem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(stem[0])));
            // keeper.txt therefore ends up as KEEPER.txt, and tests have to use that spelling
            // where the file system tells case apart.
            if (stem == "Keeper") stem = "KEEPER";
            // The new file takes the changed name, but the text is fetched by the original file
            // name.
            writers::WriteFileText(plans / (stem + ".txt"),
                                   plantest::PlanText(entry.path().filename().string()));
            names.push_back(stem);
        }
    }
    // Puts --game straight after the command, then the rest. The command may already carry
    // options: "compile --dialect 1" becomes "compile --dialect 1 --game '...' ...".
    Result Game(const std::string& command, const std::string& rest) {
        return Ortex(command + " --game " + Q(game) + " " + rest);
    }
};

TEST_F(CommandFixture, EveryPlanRoundTripsThroughTheCommand) {
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        const fs::path pbn = dir.Path() / (name + ".pbn");
        Result run = Game("compile", Q(plans / (name + ".txt")) + " -o " + Q(pbn));
        ASSERT_EQ(run.status, 0) << run.output;
        run = Game("decompile", "--verify " + Q(pbn) + " -o " + Q(round / (name + ".txt")));
        ASSERT_EQ(run.status, 0) << run.output;
        // With -o the text goes to the file, so a successful run has nothing to print. A warning
        // here would fail the test even though the status is 0.
        EXPECT_EQ(run.output, "");
    }
    for (const std::string& name : names) {
        const fs::path again = dir.Path() / (name + ".again.pbn");
        const Result run = Game("compile", Q(round / (name + ".txt")) + " -o " + Q(again));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(writers::ReadFileBytes(again), writers::ReadFileBytes(dir.Path() / (name + ".pbn")))
            << name;
    }
    // The text on standard output is the file's text; dump shows the tree.
    const Result text = Game("decompile", Q(dir.Path() / "Chaser.pbn"));
    EXPECT_EQ(text.status, 0);
    const auto file = writers::ReadFileBytes(round / "Chaser.txt");
    EXPECT_EQ(text.output, std::string(file.begin(), file.end()));
    const Result dump = Ortex("dump " + Q(dir.Path() / "Chaser.pbn"));
    EXPECT_EQ(dump.status, 0);
    // The number in brackets is the operand count, and operands stand two spaces further in. This
    // dump gets no --game folder, so the behaviour shows as 0x2 and not as a symbol.
    EXPECT_NE(dump.output.find("DECLARE_BEHAVIOR(2)\n  0x2\n  \"Chase Ball\"\n"), std::string::npos)
        << dump.output;
}

// Exit codes carry the distinction tested here: 1 when a file is refused or cannot be read, 2 when
// the command line itself is wrong.
TEST_F(CommandFixture, RefusalsAndDiagnostics) {
    // A plan named by CHANGE_OF_PLAN is looked up only inside the plans folder.
    writers::WriteFileText(dir.Path() / "Outside.txt", plantest::PlanText("keeper.txt"));
    // Outside.txt exists and holds a real plan, so the refusal comes from the "../" in the name
    // and not from a missing file.
    writers::WriteFileText(
        plans / "Escape.txt",
        "DECLARE_BEHAVIOR 2 id_BEH_Foo \"A\"\nCHANGE_OF_PLAN 2 \"../Outside\" \"Guard\"\nEND_PLAN\n");
    Result run = Game("compile", Q(plans / "Escape.txt") + " -o " + Q(dir.Path() / "e.pbn"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "Escape.txt:3: error [compile/throw] (byte 72): Plan file could not be opened.\n");
    // A refused compile must leave no output file behind.
    EXPECT_FALSE(fs::exists(dir.Path() / "e.pbn"));

    // The header promises 9 words but two bytes follow. The length 6 is given because the literal
    // holds zero bytes, at which a plain C string would end.
    writers::WriteFileText(dir.Path() / "short.pbn", std::string("\x09\0\0\0\xff\xef", 6));
    run = Game("decompile", Q(dir.Path() / "short.pbn"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Misread binary plan (short file)"), std::string::npos) << run.output;

    // Two words: the marker and the node id, nothing after.
    writers::WriteFileText(dir.Path() / "cut.pbn",
                           std::string("\x02\0\0\0\xff\xef\xcd\xab\x00\x00\x07\x00", 12));
    run = Game("decompile", Q(dir.Path() / "cut.pbn"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "ortex: " + (dir.Path() / "cut.pbn").string() +
                              " is not a binary plan: it holds no END_PLAN statement\n");

    for (const char* words : {"frobnicate x", "frobnicate"}) {
        run = Ortex(words);
        EXPECT_EQ(run.status, 2) << words;
        // rfind with position 0 can match only at the very start, so this is a prefix test;
        // whatever the command prints after that line is left open.
        EXPECT_EQ(run.output.rfind("ortex: unknown command frobnicate\n", 0), 0u) << run.output;
    }
    EXPECT_EQ(Ortex("decompile " + Q(dir.Path() / "cut.pbn")).status, 2);  // no --game
    // No test writes x.pbn, yet the status is 2 and not 1: the dialect number is refused before
    // the absence of the file can matter.
    EXPECT_EQ(Game("decompile", "--dialect 7 x.pbn").status, 2);
    EXPECT_EQ(Game("compile", Q(dir.Path() / "missing.txt")).status, 1);
}

// A write that fails leaves no half file and no success; the output is never
// the input, and an existing binary plan is found whatever its case.
TEST_F(CommandFixture, OutputIsCheckedAndNeverReplacesTheInput) {
    const fs::path source = plans / "Chaser.txt";
    // On Linux, /dev/full opens normally and fails each write for lack of space, so this reaches
    // the error path after a successful open.
    Result run = Game("compile", Q(source) + " -o /dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "ortex: cannot write /dev/full\n");

    const fs::path pbn = plans / "Chaser.pbn";
    // Three known bytes stand in the default output's place, so the check below can tell an
    // untouched file from a truncated or partly written one.
    writers::WriteFileText(pbn, "old");
    {
        // The limit lasts for this one compile. The braces end it before the test goes on to write
        // files of its own.
        testsupport::FileSizeLimit full(8);
        run = Game("compile", Q(source));
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "ortex: cannot write " + pbn.string() + "\n");
    EXPECT_EQ(writers::ReadFileBytes(pbn), std::vector<uint8_t>({'o', 'l', 'd'}));
    // The folder should hold one source per name plus Chaser.pbn. A temporary file left by the
    // failed write would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(plans), fs::directory_iterator()), names.size() + 1);

    // Source text under a binary plan's name compiles to itself by default.
    const fs::path odd = dir.Path() / "Odd.pbn";
    writers::WriteFileText(odd, plantest::PlanText("chaser.txt"));
    run = Game("compile", Q(odd));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "ortex: the output " + odd.string() + " is the input itself\n");
    // Naming the source with -o is refused just like the default that happens to fall on it.
    EXPECT_EQ(Game("compile", Q(source) + " -o " + Q(source)).status, 1);
    // A good compile of Chaser. Its bytes show below that the refused commands left the file
    // alone, and later serve as the expected result for "My Plan", which has the same text.
    ASSERT_EQ(Game("compile", Q(source) + " -o " + Q(dir.Path() / "ref.pbn")).status, 0);
    const auto plan = writers::ReadFileBytes(dir.Path() / "ref.pbn");
    EXPECT_EQ(Game("decompile", Q(dir.Path() / "ref.pbn") + " -o " + Q(dir.Path() / "ref.pbn")).status, 1);
    EXPECT_EQ(Ortex("dump " + Q(dir.Path() / "ref.pbn") + " -o " + Q(dir.Path() / "ref.pbn")).status, 1);
    EXPECT_EQ(writers::ReadFileBytes(dir.Path() / "ref.pbn"), plan);
    // The refused compile must not have emptied or rewritten its input; the size is enough to show
    // that.
    EXPECT_EQ(writers::ReadFileBytes(odd).size(), plantest::PlanText("chaser.txt").size());

    // "My Plan.PBN" is the game's file for "My Plan.txt": it is replaced, not doubled.
    writers::WriteFileText(dir.Path() / "Case/My Plan.txt", plantest::PlanText("chaser.txt"));
    writers::WriteFileText(dir.Path() / "Case/My Plan.PBN", "old");
    writers::WriteFileText(dir.Path() / "Case/Keeper.txt", plantest::PlanText("keeper.txt"));
    run = Game("compile", Q(dir.Path() / "Case/My Plan.txt"));
    ASSERT_EQ(run.status, 0) << run.output;
    // Three files are My Plan.txt, My Plan.PBN and Keeper.txt. A new "My Plan.pbn" beside the old
    // one would make four on a file system that tells case apart.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "Case"), fs::directory_iterator()), 3);
    EXPECT_EQ(writers::ReadFileBytes(dir.Path() / "Case/My Plan.PBN"),
              writers::ReadFileBytes(dir.Path() / "ref.pbn"));
    // The header line names the binary as it is spelled on disk, and the source by the same stem
    // with .txt.
    run = Game("decompile", "--header " + Q(dir.Path() / "Case/My Plan.PBN"));
    EXPECT_EQ(run.output.rfind("// My Plan.txt -- ORTEX compiler source decompiled from My Plan.PBN by", 0),
              0u)
        << run.output;
}

// A file with no END_PLAN is no plan, whichever command reads it and whatever
// its options.
TEST_F(CommandFixture, AFileThatIsNoPlanIsRefusedAlikeByEveryCommand) {
    const std::string zeros(64, '\0');
    // The header counts two words and both are there, so the file is not short; 7 and 5 are plain
    // values, which leaves the missing END_PLAN as the reason to refuse it. In zeros.pbn the
    // header counts no words at all.
    const std::string values("\x02\0\0\0\x07\0\0\0\x05\0\0\0", 12);
    writers::WriteFileText(dir.Path() / "zeros.pbn", zeros);
    writers::WriteFileText(dir.Path() / "values.pbn", values);
    for (const char* name : {"zeros.pbn", "values.pbn"}) {
        const fs::path file = dir.Path() / name;
        // The options in each entry are valid together, for instance --braced with dialect 3 and
        // without --annotate, so status 1 is the verdict on the file and not on the command line.
        for (const std::string& command :
             {"decompile --game " + Q(game), "decompile --verify --game " + Q(game),
              "decompile --dialect 1 --annotate --game " + Q(game),
              "decompile --dialect 3 --braced --game " + Q(game), std::string("dump")}) {
            const Result run = Ortex(command + " " + Q(file));
            EXPECT_EQ(run.status, 1) << command << " " << name;
            EXPECT_EQ(run.output,
                      "ortex: " + file.string() + " is not a binary plan: it holds no END_PLAN statement\n")
                << command << " " << name;
        }
    }
}

// A count the game reads only the low 15 bits of, which then runs past END_PLAN:
// every dialect's compile says so, dump refuses the result, and decompile,
// checked or not, writes the text with the loader's verdict beside it.
TEST_F(CommandFixture, ACountTheGameMisreadsHasOneVerdictInEveryDialect) {
    // The fixture supplies EnumIDs.H alone, so the tests that compile in dialect 2 or 3 write this
    // second header themselves.
    writers::WriteFileText(game / "RENUMIDS.H", "enum reservedMsgIDs { id_MSG_Start };\n");
    // 2147483647 is 0x7fffffff, whose low 15 bits are 0x7fff. A reader that keeps those bits looks
    // for 32767 operands and swallows END_PLAN while looking.
    writers::WriteFileText(plans / "Wide.txt", "GLOBAL_INTERACTORS 2147483647\nEND_PLAN\n");
    const std::vector<uint32_t> enable =
        plantest::Words().kw(0x80000000).v({0x7FFFFFFF}).end().w;  // Enable, count 0x7fffffff
    // Five words follow the header: the marker and id of the statement, its count, and the two
    // words of END_PLAN.
    std::string bytes("\x05\0\0\0", 4);
    for (const uint32_t w : enable) {
        // Writes the low byte first, whatever the byte order of the host: 0x7fffffff becomes ff ff
        // ff 7f.
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>(w >> (8 * b)));
    }
    writers::WriteFileText(dir.Path() / "enable.pbn", bytes);
    const std::string refused = "token stream ends inside a statement";
    const std::string warned = "ortex: warning: the game cannot read this plan: " + refused + "\n";
    for (const std::string dialect : {"0", "1", "2", "3"}) {
        SCOPED_TRACE("dialect " + dialect);
        const fs::path wide = dir.Path() / ("wide" + dialect + ".pbn");
        Result run = Game("compile", "--dialect " + dialect + " " + Q(plans / "Wide.txt") + " -o " + Q(wide));
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(
            run.output.find("warning: the count of GLOBAL_INTERACTORS is 2147483647: the game reads only "
                            "the low 15 bits [count]\n"),
            std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("warning: END_PLAN is consumed inside a statement (a count is too large) "
                                  "[end-plan]\n"),
                  std::string::npos)
            << run.output;
        // The compiler's image and the one built by hand must be judged alike, so the verdict
        // depends on the words and not on who wrote them.
        for (const fs::path& pbn : {wide, dir.Path() / "enable.pbn"}) {
            run = Ortex("dump " + Q(pbn));
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.output, "ortex: " + pbn.string() + ": " + refused + "\n");
            for (const std::string verify : {"", "--verify "}) {
                run = Game("decompile", "--dialect " + dialect + " " + verify + Q(pbn) + " -o " +
                                            Q(dir.Path() / "out.txt"));
                EXPECT_EQ(run.status, 0) << pbn << " " << verify;
                // The comparison is exact: the text goes to out.txt, the warning is all that is
                // printed, and --verify adds nothing to it.
                EXPECT_EQ(run.output, warned) << pbn << " " << verify;
            }
        }
    }
}

// The compile-time loaders take any bytes of the enum header for symbols; a
// header that is no C enum header is refused with its own name and line, not
// blamed on a line of the plan.
TEST_F(CommandFixture, AFaultyEnumHeaderIsNamedWithItsLine) {
    const fs::path pbn = dir.Path() / "Chaser.pbn";
    ASSERT_EQ(Game("compile", Q(plans / "Chaser.txt") + " -o " + Q(pbn)).status, 0);
    const std::string header =
        std::string(plantest::kEnumHeader) + "enum Broken {\n    id_BRK_A,\n    id_BRK_B = id_BRK_A\n};\n";
    writers::WriteFileText(game / "EnumIDs.H", header);
    // The good header ends in a newline. With N newlines in it, "enum Broken {" is line N + 1,
    // id_BRK_A is N + 2 and the faulty id_BRK_B is N + 3.
    const std::string line =
        std::to_string(std::count(plantest::kEnumHeader.begin(), plantest::kEnumHeader.end(), '\n') + 3);
    const std::string path = (game / "EnumIDs.H").string();
    for (const std::string_view command :
         {"compile", "compile --dialect 1", "lint", "decompile", "decompile --dialect 1"}) {
        const fs::path input = command.starts_with("decompile") ? pbn : plans / "Chaser.txt";
        const Result run = Game(std::string(command), Q(input) + " -o " + Q(dir.Path() / "out"));
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.output, "ortex: " + path + ":" + line + ": bad value for id_BRK_B in enum Broken\n")
            << command;
    }

    // Bytes that are no header at all.
    std::string noise(700, '\0');
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. Unsigned
    // overflow wraps by definition, and the top byte is taken because the low bits of such a
    // generator repeat quickly.
    uint32_t seed = 12345;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    // An empty header names nothing: decompiling with it would print every
    // operand as a bare number. Every command refuses it alike.
    writers::WriteFileText(game / "EnumIDs.H", "");
    for (const std::string_view command : {"compile", "lint", "decompile", "decompile --verify"}) {
        const fs::path input = command.starts_with("decompile") ? pbn : plans / "Chaser.txt";
        const Result run = Game(std::string(command), Q(input) + " -o " + Q(dir.Path() / "out"));
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.output, "ortex: " + path + ": no enum in it: not an enum header\n") << command;
    }

    // The two texts may be refused at different lines and for different reasons, so the check
    // covers the start of the message, which names the header, and the absence of the plan's name.
    for (const std::string& text : {noise, std::string("no enum here\n")}) {
        writers::WriteFileText(game / "EnumIDs.H", text);
        const Result run = Game("compile", Q(plans / "Chaser.txt") + " -o " + Q(dir.Path() / "out"));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output.rfind("ortex: " + path + ":", 0), 0u) << run.output;
        EXPECT_EQ(run.output.find("Chaser"), std::string::npos) << run.output;
    }
}

TEST_F(CommandFixture, FindingsKindsOfFileAndStandardStreams) {
    // The lint speaks without being asked; its findings alone do not fail.
    writers::WriteFileText(plans / "Typo.txt",
                           "DECLARE_BEHAVIOR 2 id_BEH_Foo \"A\"\nDO_ACTON 1 2\nEND_PLAN\n");
    // The three compiles differ in their lint options alone: by default the misspelt DO_ACTON is a
    // warning with status 0, --no-lint prints nothing, and --warnings-fail turns the same warning
    // into status 1.
    const fs::path typo = dir.Path() / "typo.pbn";
    Result run = Game("compile", Q(plans / "Typo.txt") + " -o " + Q(typo));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("Typo.txt:2: warning:"), std::string::npos) << run.output;
    EXPECT_EQ(Game("compile", "--no-lint " + Q(plans / "Typo.txt") + " -o " + Q(typo)).output, "");
    EXPECT_EQ(Game("compile", "--warnings-fail " + Q(plans / "Typo.txt") + " -o " + Q(typo)).status, 1);

    // Each command says what it expected and what it found.
    const fs::path pbn = dir.Path() / "Chaser.pbn";
    ASSERT_EQ(Game("compile", Q(plans / "Chaser.txt") + " -o " + Q(pbn)).status, 0);
    // A binary given where source is expected is recognized by its content, and the message says
    // what it seems to be.
    run = Game("compile", Q(pbn) + " -o " + Q(dir.Path() / "x.pbn"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Chaser.pbn is a binary file (a binary plan?), not plan source text"),
              std::string::npos)
        << run.output;
    for (const char* command : {"decompile", "dump"}) {
        // Here dump is handed --game as well, which it accepts: the run gets as far as judging the
        // file.
        run = Game(command, Q(plans / "Chaser.txt"));
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find("Chaser.txt is text (plan source?), not a binary plan"), std::string::npos)
            << run.output;
    }

    // --braced has no flat-only dialect and no annotations to go with.
    run = Game("decompile", "--braced " + Q(pbn));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("--braced is for dialects 2 and 3"), std::string::npos) << run.output;
    EXPECT_EQ(Game("decompile", "--dialect 3 --braced --annotate " + Q(pbn)).status, 2);

    // "-" is standard input and output.
    ASSERT_EQ(Game("compile", Q(plans / "KEEPER.txt") + " -o " + Q(dir.Path() / "keeper.pbn")).status, 0);
    // With "-" as input and no -o, the compiled plan goes to standard output. Ortex adds 2>&1
    // after this redirection, so diagnostics would land in piped.pbn as well and the byte
    // comparison below would catch them.
    run = Ortex("compile --game " + Q(game) + " - < " + Q(plans / "KEEPER.txt") + " > " +
                Q(dir.Path() / "piped.pbn"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(writers::ReadFileBytes(dir.Path() / "piped.pbn"),
              writers::ReadFileBytes(dir.Path() / "keeper.pbn"));
    const Result flat = Game("decompile", Q(pbn));
    // The first "-" belongs to -o and the second is the input. The result must equal the text
    // printed when the same file is named as an argument.
    run = Game("decompile", "-o - - < " + Q(pbn));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, flat.output);

    run = Ortex("--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.rfind("ortex ", 0), 0u);
    run = Ortex("help decompile");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.rfind("usage: ortex decompile --game DIR", 0), 0u) << run.output;
    // Asking for help on an unknown command counts as a wrong command line, like running it.
    EXPECT_EQ(Ortex("help frobnicate").status, 2);
}

// The later dialects number messages by the scene's object types.
TEST_F(CommandFixture, LaterDialectsWithAScene) {
    writers::WriteFileText(game / "RENUMIDS.H", "enum reservedMsgIDs { id_MSG_Start };\n");
    // One object type, Keeper, with its messages, and one object, id_MOD_Me. The plan below can be
    // compiled only because these lines give its two names a number.
    std::string scene =
        "Scene 1 1\nKeeper 0 1 5\nbraced\nid_MSG_A\nid_MSG_B\nid_MSG_C\nid_MSG_D\nid_MSG_Save\n"
        "obj id_MOD_Me Keeper 0\n0\n|\n";
    for (int i = 0; i < 8; ++i) scene += "0\n|\n";
    writers::WriteFileText(dir.Path() / "scene.txt", scene + "0\n");
    writers::WriteFileText(plans / "Braced.txt",
                           "{SET_MESSAGE_INTERACTOR id_MSG_Save {DataBlock id_MOD_Me}}\nEND_PLAN\n");
    const std::string with_scene = "--dialect 3 --scene " + Q(dir.Path() / "scene.txt") + " ";
    const fs::path pbn = dir.Path() / "Braced.pbn";
    Result run = Game("compile", with_scene + Q(plans / "Braced.txt") + " -o " + Q(pbn));
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<uint8_t> expected;
    // The leading 10 is the header: ten words follow. The outer statement has two operands,
    // id_MSG_Save as 8 and the nested DataBlock, which has one operand, id_MOD_Me as 0.
    const std::vector<uint32_t> words =
        plantest::Words().v({10}).kw(0x50000).v({2, 8}).kw(0x20000000).v({1, 0}).end().w;
    for (const uint32_t w : words) {
        for (int b = 0; b < 4; ++b) expected.push_back(static_cast<uint8_t>(w >> (8 * b)));
    }
    const auto bytes = writers::ReadFileBytes(pbn);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);

    // The same scene is needed on the way back, to turn the number 8 into id_MSG_Save again.
    run = Game("decompile", with_scene + "--braced --verify " + Q(pbn));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.rfind("{SET_MESSAGE_INTERACTOR id_MSG_Save", 0), 0u) << run.output;

    // An object number that is well formed but absent from the scene gives status 1, since the
    // scene has to be read to find out. The three runs after it are wrong as command lines: a
    // scene in the default dialect, an object without a scene, and the number 40000.
    run = Game("compile", with_scene + "--object 3 " + Q(plans / "Braced.txt") + " -o " + Q(pbn));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("no object 3 in the scene"), std::string::npos) << run.output;
    EXPECT_EQ(
        Game("compile", "--scene " + Q(dir.Path() / "scene.txt") + " " + Q(plans / "Braced.txt")).status, 2);
    EXPECT_EQ(Game("compile", "--dialect 3 --object 0 " + Q(plans / "Braced.txt")).status, 2);
    EXPECT_EQ(Game("compile", with_scene + "--object 40000 " + Q(plans / "Braced.txt")).status, 2);
}

// The command's compile and decompile are loads as the game's are, each under
// the budget of its file's bytes; a 1999 source whose names outgrow their rows
// is refused by name.
TEST_F(CommandFixture, CompileAndDecompileRunUnderTheirFilesBudget) {
    std::string source = "END_PLAN\n";
    while (source.size() + 11 <= 4321) source.insert(0, "// padding\n");
    // Fills whatever the padding lines leave over. With the present lengths that is nothing; it
    // keeps the size exact if the padding text changes.
    source.insert(0, std::string(4321 - source.size(), '\n'));
    writers::WriteFileText(plans / "Short.txt", source);
    const fs::path pbn = dir.Path() / "Short.pbn";
    // Makes the command print its budget. It is set for these two runs alone, because other tests
    // compare the whole output; Game has no way to pass it, so Ortex is called directly.
    const std::string logged = "YRRA_LOAD_BUDGET_LOG=1";
    Result run = Ortex("compile --game " + Q(game) + " " + Q(plans / "Short.txt") + " -o " + Q(pbn), logged);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("load budget: 4321 bytes"), std::string::npos) << run.output;
    const std::string bytes = std::to_string(fs::file_size(pbn));
    run = Ortex("decompile --game " + Q(game) + " " + Q(pbn), logged);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("load budget: " + bytes + " bytes"), std::string::npos) << run.output;

    // 300 declarations with names of 40 letters, each name one letter repeated. The letters start
    // over after 26, and the first name, forty times "a", is the one the error has to quote.
    std::string names;
    for (int i = 0; i < 300; ++i)
        names +=
            "DECLARE_BEHAVIOR 2 \"" + std::string(40, char('a' + i % 26)) + "\" {CHANGE_TO_BEHAVIOR \"x\"}\n";
    writers::WriteFileText(plans / "Long.txt", names + "END_PLAN\n");
    writers::WriteFileText(game / "RENUMIDS.H", "enum reservedMsgIDs { id_MSG_Start };\n");
    run = Game("compile", "--dialect 2 " + Q(plans / "Long.txt") + " -o " + Q(dir.Path() / "Long.pbn"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("\"" + std::string(40, 'a') + "\" in the behaviour names is longer than 31"),
              std::string::npos)
        << run.output;
}

}  // namespace

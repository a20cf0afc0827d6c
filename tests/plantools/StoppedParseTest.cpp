#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "base/StopState.h"
#include "plantools/SymbolTable.h"
#include "plantools/Symbols1996.h"
#include "plantools/vocabulary.h"
#include "tools/writers/TempDir.h"

namespace {

// A parse that a stop turned into a loop never returns: each one runs in a
// child process that the alarm ends, and the child's status says whether it
// came back. 1 stands for a parse that did not end.
int InChild(const std::function<int()>& work, unsigned seconds) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(seconds);
        _exit(work());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// Enumerations with typedef lines, comment and preprocessor lines, an
// explicit value and a stray semicolon between and around them.
const std::string kHeader =
    "#ifndef IDS\n#define IDS\n"
    "typedef int pad_0;\ntypedef int pad_1;\n"
    "enum StatID\n{\n    id_STAT_Goals,\n    id_STAT_Shots = 0x4,\n    id_STAT_Saves\n};\n"
    "typedef int pad_2; ;\n// a line comment\n"
    "enum { id_A, id_B = 7 };\n"
    "/* a block */ typedef int pad_3;\n"
    "enum Last { id_Z }; typedef int pad_4;\n#endif\n";

// The header with a stop noted before its parse begins at each of its bytes:
// every state of the loop between records, and inside one, meets the stop
// first. The parse returns, and says it did not complete.
TEST(StoppedParse, AHeaderParseEndsOnAStopAtEveryByte) {
    int failures = 0;
    for (size_t at = 0; at < kHeader.size() && failures < 3; ++at) {
        const std::string rest = kHeader.substr(at);
        const int ended = InChild(
            [&rest] {
                NoteStopSignal(SIGTERM);
                ortex::Vocabulary vocabulary;
                std::string error;
                // 2: a stopped parse that claims to be whole.
                return vocabulary.parse_header(rest, &error) ? 2 : 0;
            },
            5);
        EXPECT_EQ(ended, 0) << "stop noted before byte " << at << " of:\n" << rest;
        failures += ended != 0;
    }
}

// Runs the parse whole to learn its time, then in children stopped by
// another thread at moments spread over that time: a stop at any moment
// lands between records or inside one, and the parse must end.
void EndsWhenStoppedAtAnyMoment(const std::function<void()>& parse) {
    const auto start = std::chrono::steady_clock::now();
    parse();
    const auto spent = std::chrono::steady_clock::now() - start;
    const unsigned bound =
        5 + static_cast<unsigned>(std::chrono::duration_cast<std::chrono::seconds>(spent).count());
    constexpr int kMoments = 12;
    for (int step = 0; step < kMoments; ++step) {
        const auto after = spent * step / kMoments;
        const int ended = InChild(
            [&parse, after] {
                std::thread stopper([after] {
                    std::this_thread::sleep_for(after);
                    NoteStopSignal(SIGINT);
                });
                parse();
                stopper.join();
                return 0;
            },
            bound);
        EXPECT_EQ(ended, 0) << "stopped " << std::chrono::duration<double>(after).count() << " s in";
    }
}

// Many typedef lines with an enumeration now and then, as a header padded
// with declarations between its enumerations is.
std::string LongHeader() {
    std::string text;
    for (int i = 0; i < 40000; ++i) {
        text += "typedef int pad_" + std::to_string(i) + ";\n";
        if (i % 1000 == 0)
            text += "enum E" + std::to_string(i) + " { id_" + std::to_string(i) + "_a, b = 3 };\n";
    }
    return text;
}

TEST(StoppedParse, AHeaderParseEndsOnAStopAtAnyMoment) {
    const std::string header = LongHeader();
    ortex::Vocabulary whole;
    ASSERT_TRUE(whole.parse_header(header));
    EndsWhenStoppedAtAnyMoment([&header] {
        ortex::Vocabulary vocabulary;
        vocabulary.parse_header(header);
    });
}

// The plan tools' symbol readers, each loop of which reads a file a token
// or a line at a time.
TEST(StoppedParse, TheSymbolReadersEndOnAStopAtAnyMoment) {
    std::string sounds = "# the sound list\n20000\n", anims = "ANIMASSM\n", infos = "# info texts\n";
    for (int i = 0; i < 20000; ++i) {
        sounds += "Sound" + std::to_string(i) + ".wav 1 2\n// a comment\n";
        anims += "AA_Move" + std::to_string(i) + " 1\nnot an animation\n";
        infos += "Text " + std::to_string(i) + "\n(a comment)\n";
    }
    ortex::cc::SymbolFiles files;
    files.enum_ids = LongHeader();
    files.snd_files = sounds;
    files.anim_assm = anims;
    files.info_text = infos;
    writers::TempDir dir;
    writers::WriteFileText(dir.File("enumIDs.h"), *files.enum_ids);
    writers::WriteFileText(dir.File("SNDFILES.LST"), sounds);
    writers::WriteFileText(dir.File("ANIMASSM.TXT"), anims);
    writers::WriteFileText(dir.File("INFOBTXT.LST"), infos);
    EndsWhenStoppedAtAnyMoment([&files] { ortex::cc::parse_symbols_1996(files, false); });
    EndsWhenStoppedAtAnyMoment([&dir] {
        ortex::SymbolTable table;
        fill_vocabulary(table, dir.File("enumIDs.h"), dir.File("ANIMASSM.TXT"), dir.File("SNDFILES.LST"),
                        dir.File("INFOBTXT.LST"));
    });
}

}  // namespace

// The `ortex` command: compile, decompile, lint and dump plans from a shell.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/LoadBudget.h"
#include "base/WholeFile.h"
#include "plantools/Compile.h"
#include "plantools/Decompile.h"
#include "plantools/SymbolTable.h"
#include "plantools/Symbols1996.h"
#include "plantools/keywords.h"
#include "plantools/numbers.h"
#include "plantools/pbn.h"
#include "plantools/vocabulary.h"

namespace {

namespace fs = std::filesystem;

// The exit codes: kFailed also stands for lint findings, and kUsage is for a command line that
// could not be followed.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char* const kVersionText = "ortex 1.0\n";

// Each command's usage lines, then what it does; `ortex help COMMAND` prints one.
struct CommandHelp {
    const char* name;
    const char* usage;
    const char* text;
};

// parse_args accepts just the names listed here, and main has a branch for each. A new command
// needs both, and the order here is the order of the usage text.
const CommandHelp kCommands[] = {
    {"compile",
     "ortex compile   --game DIR [--dialect N] [--scene FILE [--object N]] [--no-lint] [--warnings-fail]\n"
     "                [-o OUT.pbn] PLAN.txt\n",
     "Compiles plan source to a binary plan, by default beside the source as PLAN.pbn\n"
     "(over an existing file of that name in any letter case). The lint's findings\n"
     "are printed on standard error; --no-lint silences them and --warnings-fail\n"
     "makes any of them fail the compile.\n"},
    {"decompile",
     "ortex decompile --game DIR [--dialect N] [--scene FILE [--object N]] [--indent N|tab] [--annotate]\n"
     "                [--positions] [--header] [--crlf] [--braced] [--verify] [--plan-name NAME]\n"
     "                [-o OUT.txt] PLAN.pbn\n",
     "Turns a binary plan back into source that compiles to the same words,\n"
     "written to standard output unless -o is given. --braced is for dialects 2\n"
     "and 3 and not with --annotate. A plan the game cannot read (one that dump\n"
     "refuses) is written too, with a warning.\n"},
    {"lint", "ortex lint      --game DIR [--dialect N] PLAN.txt\n",
     "Compiles with the lint on and prints its findings; nothing is written. Exits\n"
     "with 1 when there are any.\n"},
    {"dump", "ortex dump      PLAN.pbn\n",
     "Prints a binary plan as a tree of statements and operands, each count read\n"
     "as the game reads it; a plan that cannot be read so is refused.\n"},
};

// A command's usage lines behind a first-line prefix of seven characters,
// the lines after the first indented to match.
std::string usage_lines(const char* prefix, const char* usage) {
    std::string text = prefix;
    for (const char* c = usage; *c != '\0'; ++c) {
        text += *c;
        // The newline at the very end gets no indent, so the next command's prefix starts at the
        // left edge.
        if (*c == '\n' && c[1] != '\0') text += "       ";
    }
    return text;
}

std::string usage_text() {
    std::string text;
    // Taken by reference, since the first entry is known by its address; a copy would never
    // compare equal.
    for (const CommandHelp& c : kCommands)
        text += usage_lines(&c == kCommands ? "usage: " : "       ", c.usage);
    return text +
           "       ortex help [COMMAND] | --version\n"
           "A file name of - stands for standard input or output.\n";
}

struct Args {
    std::string command;
    std::string input;
    std::string output;
    std::string game;
    uint8_t dialect = 0;
    bool lint = true;
    bool warnings_fail = false;
    bool verify = false;
    std::string plan_name;
    std::string scene;
    // Kept apart from any number, since -1 is also a value the user can give.
    std::optional<int16_t> object;
    ortex::DecompileOptions decompile;
};

// Prints the message, if there is one, and the usage text. The fixed result lets a caller return
// this call directly and exit with 2.
int usage(const std::string& message) {
    if (!message.empty()) std::cerr << "ortex: " << message << "\n";
    std::cerr << usage_text();
    return kUsage;
}

int fail(const std::string& message) {
    std::cerr << "ortex: " << message << "\n";
    return kFailed;
}

// Reads the words from left to right and fails at the first bad one, with the reason in error and
// args partly filled. Rules that tie options together are tested after the loop, so the options
// may come in any order.
bool parse_args(int argc, char** argv, Args& args, std::string& error) {
    if (argc < 2) {
        error = "no command";
        return false;
    }
    args.command = argv[1];
    bool known = false;
    for (const CommandHelp& c : kCommands) known = known || args.command == c.name;
    if (!known) {
        // Named before the words after it, which would only be judged by the rules of no command.
        error = "unknown command " + args.command;
        return false;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves the loop's own index, so the value is not read again as an option. The next word
        // is taken whatever it looks like, which is how --object -1 and -o - work.
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--game") {
            if (!value(args.game)) return false;
        } else if (a == "-o" || a == "--output") {
            if (!value(args.output)) return false;
        } else if (a == "--plan-name") {
            if (!value(args.decompile.plan_name)) return false;
        } else if (a == "--dialect") {
            if (!value(v)) return false;
            if (v.size() != 1 || v[0] < '0' || v[0] > '3') {
                error = "--dialect takes 0, 1, 2 or 3";
                return false;
            }
            args.dialect = static_cast<uint8_t>(v[0] - '0');
        } else if (a == "--scene") {
            if (!value(args.scene)) return false;
        } else if (a == "--object") {
            if (!value(v)) return false;
            // digits is where the digits start: 1 after a single minus, else 0. For -12 it is 1;
            // for --12 it stays 0, and the digit test finds the minus and refuses it. At most five
            // digits may follow, so -32768 passes, while 99999 passes the length test and fails
            // the range.
            const size_t digits = v.find_first_not_of('-') == 1 ? 1 : 0;
            const int32_t n = ortex::cc::read_decimal(v);
            if (v.size() <= digits || v.size() > digits + 5 ||
                v.find_first_not_of("0123456789", digits) != std::string::npos || n < -32768 || n > 32767) {
                error = "--object takes an object index from -32768 to 32767";
                return false;
            }
            args.object = static_cast<int16_t>(n);
        } else if (a == "--indent") {
            if (!value(v)) return false;
            if (v == "tab") {
                args.decompile.indent = "\t";
            } else {
                const int n = ortex::cc::read_decimal(v);
                // 0 is allowed and gives an empty indent; a minus sign is not a digit and is
                // refused.
                if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos || n > 16) {
                    error = "--indent takes a number of spaces from 0 to 16, or tab";
                    return false;
                }
                args.decompile.indent = std::string(static_cast<size_t>(n), ' ');
            }
        } else if (a == "--lint") {
            args.lint = true;  // the default; kept for older scripts
        } else if (a == "--no-lint") {
            args.lint = false;
        } else if (a == "--warnings-fail") {
            args.warnings_fail = true;
        } else if (a == "--annotate") {
            args.decompile.annotate = true;
        } else if (a == "--positions") {
            args.decompile.positions = true;
        } else if (a == "--header") {
            args.decompile.header = true;
        } else if (a == "--crlf") {
            args.decompile.crlf = true;
        } else if (a == "--braced") {
            args.decompile.braced = true;
        } else if (a == "--verify") {
            args.verify = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone - does not come here: it is one byte long and falls through to the input
            // name, where it stands for standard input.
            error = "unknown option " + a;
            return false;
        } else if (args.input.empty()) {
            args.input = a;
        } else {
            error = "more than one input file";
            return false;
        }
    }
    if (args.input.empty()) {
        error = "no input file";
        return false;
    }
    // Tested on the final dialect, since --dialect may come after --scene.
    if ((!args.scene.empty() || args.object) && args.dialect != 2 && args.dialect != 3) {
        error = "--scene and --object are for dialects 2 and 3";
        return false;
    }
    if (args.object && args.scene.empty()) {
        error = "--object needs --scene";
        return false;
    }
    if (args.decompile.braced && args.dialect != 2 && args.dialect != 3) {
        error = "--braced is for dialects 2 and 3: the earlier dialects have no braced form";
        return false;
    }
    if (args.decompile.braced && args.decompile.annotate) {
        error = "--braced cannot be used with --annotate";
        return false;
    }
    return true;
}

// Only the exact text - counts, so a file of that name can still be given as ./- instead.
bool is_standard_stream(const std::string& path) {
    return path == "-";
}

std::string display_name(const std::string& path) {
    return is_standard_stream(path) ? std::string("(standard input)") : path;
}

bool read_file(const std::string& path, std::string& out, std::string& error) {
    if (is_standard_stream(path)) {
        out.clear();
        char buffer[65536];
        // A short last block makes read fail but leaves its bytes counted in gcount: 70000 bytes
        // arrive as 65536 and then 4464. Without the second test the tail would be lost.
        while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
            out.append(buffer, static_cast<size_t>(std::cin.gcount()));
            // Tested block by block, so endless input is stopped once it passes the limit, at most
            // one block beyond it.
            if (out.size() > kMaxInstallFileBytes) {
                error = "standard input " + DescribeReadStatus(ReadStatus::kTooLarge, kMaxInstallFileBytes);
                return false;
            }
        }
        // Reaching the end is not an error; only bad() marks a real read fault.
        if (std::cin.bad()) {
            error = "cannot read standard input";
            return false;
        }
        return true;
    }
    const ReadStatus status = ReadWholeFile(path, out, kMaxInstallFileBytes);
    if (status == ReadStatus::kOk) return true;
    error = status == ReadStatus::kMissing ? "cannot open " + path
                                           : path + " " + DescribeReadStatus(status, kMaxInstallFileBytes);
    return false;
}

// A plan's source never holds a NUL byte, and a binary plan always does (in
// the high bytes of its word count): enough to tell one from the other.
bool looks_binary(const std::string& bytes) {
    return bytes.find('\0') != std::string::npos;
}

// The output goes to a temporary file beside it, renamed over it once every
// byte is written, so that a failed write leaves what was there before. A
// device (or standard output) is written to directly.
bool write_output(const std::string& path, const std::string& bytes, std::string& error) {
    const std::string shown = path.empty() || is_standard_stream(path) ? "standard output" : path;
    // Set before anything is tried and cleared on success, so each early return already carries
    // the message.
    error = "cannot write " + shown;
    if (path.empty() || is_standard_stream(path)) {
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the test, so that a fault in writing buffered bytes is still seen.
        std::cout.flush();
        if (!std::cout) return false;
        error.clear();
        return true;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A path that does not exist yet is not direct: it goes through the temporary file like a
    // regular one.
    const bool direct = fs::exists(status) && !fs::is_regular_file(status);
    if (fs::is_directory(status)) return false;
    // The temporary name lies in the same folder, which keeps the rename within one file system.
    const std::string target = direct ? path : path + ".ortex-tmp";
    {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        out.close();
        // Tested after the close, because buffered bytes may fail to reach the disk only then. A
        // partial temporary file is removed; a device is left alone.
        if (!out) {
            if (!direct) fs::remove(target, ec);
            return false;
        }
    }
    if (!direct) {
        fs::rename(target, path, ec);
        if (ec) {
            fs::remove(target, ec);
            return false;
        }
    }
    error.clear();
    return true;
}

std::string stem_of(const std::string& path) {
    return is_standard_stream(path) ? std::string("stdin") : fs::path(path).stem().string();
}

// Where compile writes by default: PLAN.pbn beside the source, or the file
// there whose name differs only in case, as the game would find it. Standard
// input compiles to standard output.
std::string default_output(const std::string& input) {
    if (is_standard_stream(input)) return "-";
    const fs::path pbn = fs::path(input).replace_extension(".pbn");
    std::string folder = pbn.parent_path().string();
    // A bare file name has no parent folder, and the search needs one to look in.
    if (folder.empty()) folder = ".";
    std::string found;
    // For guard.txt beside an existing GUARD.PBN this returns GUARD.PBN, so no second file that
    // differs only in case is made.
    if (ortex::find_file_nocase(folder, {pbn.filename().string()}, found)) return found;
    return pbn.string();
}

// The output would replace the input itself.
bool same_file(const std::string& input, const std::string& output) {
    if (is_standard_stream(input) || is_standard_stream(output)) return false;
    std::error_code ec;
    // Compares the files themselves, not the spelling, so ./a.txt and a.txt match. An output that
    // does not exist yet, or an empty one, gives false through ec instead of an exception.
    return fs::equivalent(input, output, ec);
}

// Another plan named by CHANGE_OF_PLAN is read from the folder of the source
// being compiled; a name that could leave that folder is never looked up.
ortex::cc::PlanSourceFn plans_beside(const std::string& source_path) {
    std::string folder = is_standard_stream(source_path) ? "" : fs::path(source_path).parent_path().string();
    if (folder.empty()) folder = ".";
    // The folder is captured by value, since the function is used after plans_beside has returned.
    // A name refused, not found or unreadable gives nothing, and the reason is dropped.
    return [folder](const std::string& name) -> std::optional<std::string> {
        if (name.empty() || !ortex::cc::plan_name_is_safe(name)) return std::nullopt;
        std::string path, text, error;
        if (!ortex::find_file_nocase(folder, {name + ".txt"}, path)) return std::nullopt;
        if (!read_file(path, text, error)) return std::nullopt;
        return text;
    };
}

// The scene of --scene, and the object of the plan: --object, or else the first
// object whose type lists the plan.
bool load_scene(const Args& args, const std::string& plan_name, ortex::cc::Scene& scene, int16_t& object,
                std::string& error) {
    // Without --scene this succeeds and leaves scene and object as the caller set them, so object
    // stays -1.
    if (args.scene.empty()) return true;
    if (!ortex::load_scene_file(scene, args.scene, &error)) return false;
    object = args.object ? *args.object : static_cast<int16_t>(scene.object_for_plan(plan_name));
    return true;
}

// The 1996 loader takes whatever tokens enumIDs.h holds for symbols, so a
// damaged header would only show as a fault somewhere in the plan. It is read
// as C enums first, as the decompiler reads it, and refused with its own line.
bool check_enum_header(const std::string& game, std::string& error) {
    std::string path, text;
    if (!ortex::find_file_nocase(game, {"enumIDs.h"}, path)) return true;  // the load reports it missing
    if (!read_file(path, text, error)) return false;
    ortex::Vocabulary parsed;
    std::string message;
    int32_t line = 0;
    if (!parsed.parse_header(text, &message, &line)) {
        error = path + ":" + std::to_string(line) + ": " + message;
        return false;
    }
    // Text without any enum can parse without an error, so it needs this test of its own.
    if (parsed.enums.empty()) {
        error = path + ": no enum in it: not an enum header";
        return false;
    }
    return true;
}

// Picks the loader by dialect and turns the exceptions caught here into error text. error must be
// empty on entry, since the result is judged by it alone.
bool load_compile_symbols(const Args& args, ortex::cc::OriginalSymbols& symbols, std::string& error,
                          const ortex::cc::Scene* scene = nullptr) {
    if (args.dialect != 2 && args.dialect != 3 && !check_enum_header(args.game, error)) return false;
    try {
        // Only dialect 1 asks the 1996 loader for the faithful reading; dialect 0 uses the same
        // files without it.
        if (args.dialect == 2 || args.dialect == 3)
            symbols = ortex::cc::load_symbols_1999(args.game, args.dialect, &error, scene);
        else
            symbols = ortex::cc::load_symbols_1996(args.game, &error, args.dialect == 1);
    } catch (const std::exception& e) {
        error = e.what();
    } catch (const ortex::cc::Thrown& t) {
        error = t.message;
    } catch (const ortex::cc::Hazard& h) {
        error = h.message;
    }
    return error.empty();
}

// Empty while the load stays within its budget; else why the file is refused.
std::string refused_by(const ScopedLoadBudget& budget, const std::string& input) {
    // The budget must still be alive when this is called: it is asked itself how the load ended.
    if (budget.End() == LoadEnd::kWithin) return {};
    return display_name(input) + " is refused as damaged: " + budget.Reason();
}

// Serves both compile and lint: lint_only turns the lint on, skips the input-as-output test and
// writes nothing. The input is read and checked before the symbols are loaded, and the output is
// written only after a successful compile, so a failed one leaves the old plan in place.
int run_compile(const Args& args, bool lint_only) {
    if (args.game.empty()) return usage("--game DIR is required");
    std::string source, error;
    if (!read_file(args.input, source, error)) return fail(error);
    const std::string name =
        is_standard_stream(args.input) ? "stdin" : fs::path(args.input).filename().string();
    if (looks_binary(source)) {
        return fail(display_name(args.input) +
                    " is a binary file (a binary plan?), not plan source text: compile and lint read plan "
                    "source; decompile and dump read binary plans");
    }
    std::string output = args.output.empty() ? default_output(args.input) : args.output;
    if (!lint_only && same_file(args.input, output))
        return fail("the output " + output + " is the input itself");
    ortex::cc::Scene scene;
    int16_t object = -1;
    if (!load_scene(args, stem_of(args.input), scene, object, error)) return fail(error);
    const ortex::cc::Scene* scene_used = args.scene.empty() ? nullptr : &scene;
    ortex::cc::OriginalSymbols symbols;
    if (!load_compile_symbols(args, symbols, error, scene_used)) return fail(error);
    ortex::cc::CompileOptions options;
    options.scene = scene_used;
    options.object = object;
    options.dialect = args.dialect;
    // --warnings-fail and the lint command need findings to judge, so both override --no-lint.
    options.lint = args.lint || lint_only || args.warnings_fail;
    options.warnings_fail = args.warnings_fail;
    options.plan_source = plans_beside(args.input);
    options.source_name = stem_of(args.input);
    // The same budget the game's loads have: work and memory in proportion
    // to the source's bytes, past which it is refused as damaged.
    std::optional<ScopedLoadBudget> budget(std::in_place, source.size());
    ortex::cc::CompileResult result;
    bool out_of_memory = false;
    try {
        result = ortex::cc::compile(source, symbols, options);
    } catch (const std::bad_alloc&) {
        out_of_memory = true;  // the budget's refusal, said below, or the machine's
    }
    // Asked before out_of_memory, since a spent budget can show up as bad_alloc and its own reason
    // says more.
    if (const std::string refused = refused_by(*budget, args.input); !refused.empty()) return fail(refused);
    // Ends the budget, so that printing and writing are not charged to the source.
    budget.reset();
    if (out_of_memory) return fail(display_name(args.input) + ": out of memory");
    bool warned = false;
    // Findings are printed before the result is looked at, so a failed compile shows its errors;
    // it adds no message of its own.
    for (const ortex::Diagnostic& d : result.diagnostics) {
        std::cerr << ortex::format_diagnostic(d, name, true) << "\n";
        warned = warned || d.severity == 1;
    }
    if (!result.ok) return kFailed;
    // Only findings of severity 1 make lint fail here; others are printed and still end with 0.
    if (lint_only) return warned ? kFailed : kOk;
    const std::string bytes(result.pbn.begin(), result.pbn.end());
    if (!write_output(output, bytes, error)) return fail(error);
    return kOk;
}

// Tests in turn for an empty file, text instead of binary, bytes that cannot be read as a plan,
// and last a missing END_PLAN. words may be filled even when the result is false.
bool read_plan_words(const std::string& path, std::vector<uint32_t>& words, std::string& error) {
    std::string bytes;
    if (!read_file(path, bytes, error)) return false;
    if (bytes.empty()) {
        error = display_name(path) + " is empty, not a binary plan";
        return false;
    }
    if (!looks_binary(bytes)) {
        error = display_name(path) +
                " is text (plan source?), not a binary plan: decompile and dump read binary plans; compile "
                "reads plan source";
        return false;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (!ortex::tools::read_pbn(std::span<const uint8_t>(data, bytes.size()), words, &error)) {
        error = display_name(path) + ": " + error;
        return false;
    }
    // Every plan ends in END_PLAN; without one (a file of zeros, say) there is
    // nothing to decompile or dump, whatever the options.
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        // Looks at each pair of neighbouring words without parsing statements. The bound i + 1 <
        // size() keeps the second read inside and handles an empty list.
        if (words[i] == ortex::kInstructionMarker && words[i + 1] == ortex::node_ids::END_PLAN) return true;
    }
    error = display_name(path) + " is not a binary plan: it holds no END_PLAN statement";
    return false;
}

int run_decompile(const Args& args) {
    if (args.game.empty()) return usage("--game DIR is required");
    if (same_file(args.input, args.output)) return fail("the output " + args.output + " is the input itself");
    std::vector<uint32_t> words;
    std::string error;
    if (!read_plan_words(args.input, words, error)) return fail(error);
    ortex::DecompileOptions options = args.decompile;
    // Settled before load_scene, which uses the name to find the object when --object is not
    // given.
    if (options.plan_name.empty()) options.plan_name = stem_of(args.input);
    if (!is_standard_stream(args.input)) options.source_file = fs::path(args.input).filename().string();
    ortex::cc::Scene scene;
    int16_t object = -1;
    if (!load_scene(args, options.plan_name, scene, object, error)) return fail(error);
    ortex::cc::Scene* scene_used = args.scene.empty() ? nullptr : &scene;
    options.scene = scene_used;
    options.object = object;
    // The vocabulary takes an empty header as one without names, and every
    // operand would come out as a bare number.
    if (!check_enum_header(args.game, error)) return fail(error);
    ortex::SymbolTable table;
    table.dialect = args.dialect;
    ortex::cc::OriginalSymbols original;
    // Dialects 2 and 3 can fill the verify symbols while the vocabulary loads. The earlier ones
    // need a separate load below, which picks its own rules by dialect.
    const bool later = args.dialect == 2 || args.dialect == 3;
    if (!ortex::load_vocabulary(table, args.game, &error, scene_used,
                                args.verify && later ? &original : nullptr))
        return fail(error);
    if (args.verify && !later) {
        // The round trip compiles with the compile-time symbols of the same folder.
        if (!load_compile_symbols(args, original, error)) return fail(error);
    }
    if (args.verify) options.verify_symbols = &original;
    std::string text;
    // Four bytes for each word and four more: 1000 words give a budget for 4004 bytes.
    std::optional<ScopedLoadBudget> budget(std::in_place, 4 * uint64_t{words.size()} + 4);
    bool decompiled = false;
    try {
        decompiled = ortex::tools::decompile(words, table, options, text, &error);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    if (const std::string refused = refused_by(*budget, args.input); !refused.empty()) return fail(refused);
    budget.reset();
    if (!decompiled)
        return fail((is_standard_stream(args.input) ? "stdin" : fs::path(args.input).filename().string()) +
                    ": " + error);
    // After success error may still hold notes, one to a line. For "a", a newline and "b" the loop
    // prints a, goes on at 2, prints b and stops at 4, past the size of 3.
    for (size_t at = 0; at < error.size();) {
        const size_t end = std::min(error.find('\n', at), error.size());
        std::cerr << "ortex: " << std::string_view(error).substr(at, end - at) << "\n";
        at = end + 1;
    }
    if (!write_output(args.output, text, error)) return fail(error);
    return kOk;
}

// Needs neither a game folder nor symbols: it works from the plan's words alone.
int run_dump(const Args& args) {
    if (same_file(args.input, args.output)) return fail("the output " + args.output + " is the input itself");
    std::vector<uint32_t> words;
    std::string error;
    if (!read_plan_words(args.input, words, error)) return fail(error);
    ortex::tools::PlanTree tree;
    std::string text;
    {
        // Lives for this block only, so the budget has ended by the time the text is written out.
        const ScopedLoadBudget budget(4 * uint64_t{words.size()} + 4);
        bool read = false;
        try {
            read = ortex::tools::read_plan_nodes(words, nullptr, tree, &error);
        } catch (const std::bad_alloc&) {
            error = "out of memory";
        }
        if (const std::string refused = refused_by(budget, args.input); !refused.empty())
            return fail(refused);
        if (!read) return fail(display_name(args.input) + ": " + error);
        for (const auto& node : tree.nodes) ortex::tools::print_plan_tree(text, *node, 0);
    }
    if (!write_output(args.output, text, error)) return fail(error);
    return kOk;
}

int run_help(int argc, char** argv) {
    if (argc < 3) {
        std::cout << usage_text();
        return kOk;
    }
    for (const CommandHelp& c : kCommands) {
        // The std::string makes this compare characters; two char pointers would compare
        // addresses.
        if (argv[2] == std::string(c.name)) {
            std::cout << usage_lines("usage: ", c.usage) << "\n" << c.text;
            return kOk;
        }
    }
    return usage(std::string("no command ") + argv[2]);
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    std::string error;
    // Help and version are handled before parse_args, which would refuse them as unknown commands.
    // They count only as the first word: ortex --help lint prints lint's usage, but in ortex
    // compile --help the last word is an unknown option.
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                      std::strcmp(argv[1], "help") == 0))
        return run_help(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << kVersionText;
        return kOk;
    }
    if (!parse_args(argc, argv, args, error)) return usage(error);
    if (args.command == "compile") return run_compile(args, false);
    if (args.command == "lint") return run_compile(args, true);
    if (args.command == "decompile") return run_decompile(args);
    if (args.command == "dump") return run_dump(args);
    return usage("unknown command " + args.command);
}

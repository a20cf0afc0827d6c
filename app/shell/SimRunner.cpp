#include "app/shell/SimRunner.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_filesystem.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/BoundedWriter.h"
#include "app/core/FileSystem.h"
#include "app/core/GameClock.h"
#include "app/core/PathString.h"
#include "app/shell/GameSystems.h"
#include "app/shell/StopSignals.h"
#include "app/shell/StopWatchdog.h"
#include "base/InstallDoor.h"
#include "base/WholeFile.h"
#include "geometry/RandomStream.h"
#include "plans/PlanLoader.h"
#include "plantools/vocabulary.h"
#include "scene/FreeCamera.h"
#include "scene/GameplayGeometry.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/MatchPort.h"
#include "scene/Sceneman.h"
#include "scene/TeamFiles.h"

namespace {

// The 30 Hz step as a float, widened: the summary's real time uses it too.
constexpr double kSimStepMs = 33.33333206176758;
constexpr int kMaxStepsPerPeriod = 54000;
constexpr int kEventPumpSteps = 600;
constexpr int kPasses = 4;
constexpr int kBetweenPeriodsState = 17;
constexpr double kStartClockMs = 3600000.0;

[[gnu::format(printf, 1, 2)]] std::string FormatText(const char* format, ...) {
    va_list args, measure;
    va_start(args, format);
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        text.assign(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        text.pop_back();
    }
    va_end(args);
    return text;
}

// The installation's enum header, when it can be read; its StatID names the
// statistics columns.
std::shared_ptr<const ortex::Vocabulary> ReadEnumHeader() {
    const PathString path = MakeDataPath(g_AppContext.dataFolder, "ENUMIDS.H");
    const std::string resolved = ResolveBackslashPath(path.c_str());
    // Read with the bound the plan symbols' readers of the same file use, so
    // that a header they take names the columns here too. Whatever keeps the
    // StatID enumeration from the columns is said: a header that cannot be
    // read or parsed, one that parses to nothing, or one cut before it.
    // The header the plans' symbols parsed, not parsed again.
    ortex::SharedHeader header;
    const ReadStatus status = door::Load(resolved, kMaxInstallFileBytes, [&](const door::LoadedFile& file) {
        header = ortex::parse_header_once(file.Bytes());
    });
    const bool parsed = header.parsed;
    const auto vocabulary =
        header.vocabulary ? header.vocabulary : std::make_shared<const ortex::Vocabulary>();
    // A parse a stop cut short says nothing: the run ends before its table.
    if (vocabulary->find_enum("StatID") || StopRequested()) return vocabulary;
    ReportLocation where(resolved);
    if (status != ReadStatus::kOk) {
        g_AppContext.ReportMessage("The header %s: the statistics columns are named stat0 to stat48.",
                                   DescribeReadStatus(status, kMaxInstallFileBytes).c_str());
    } else if (!parsed) {
        g_AppContext.ReportMessage(
            "The header cannot be parsed: the statistics columns are named stat0 to stat48.");
    } else {
        g_AppContext.ReportMessage(
            "The header holds no %senumeration: the statistics columns are named stat0 to "
            "stat48.",
            vocabulary->enums.empty() ? "" : "StatID ");
    }
    return vocabulary;
}

std::string DefaultCsvPath() {
    const char* base = SDL_GetBasePath();
    return std::string(base ? base : "") + "sim_results.csv";
}

// Each fault of the command line named on standard error, the usage and the
// teams on standard output; kSimUsage, or nothing when the line can run.
std::optional<int> RefuseUsage(BatchContext& context, const TeamCatalog* catalog, const SimTeams& teams,
                               const std::string& path) {
    const std::vector<std::string> errors =
        SimUsageErrors(context.options, teams, path, StandardStreamAt(path));
    if (errors.empty()) return std::nullopt;
    for (const std::string& line : errors) LogLine(line);
    context.PrintResult(SimUsageLine());
    if (catalog) {
        for (const std::string& line : TeamListLines(*catalog)) context.PrintResult(line);
    }
    const int faults = static_cast<int>(errors.size());
    // Standard output ends with why, as for every status but 0.
    const std::string closing =
        FormatText("stopped: %d %s in the command line, named on standard error; no match was played\n",
                   faults, Plural(faults, "usage error", "usage errors"));
    context.PrintResult(closing);
    CloseStoppedRun(StopSignal(), closing, false);
    return kSimUsage;
}

// A table that cannot be made stops the run before it plays: its status, or
// nothing once the table is begun.
std::optional<int> BeginTable(BatchContext& context, SimCsvFile& file, const std::string& path,
                              const std::string& header) {
    SimCsvFile::Start began;
    {
        // The backstop waits for the table's start, and then knows it began.
        const FileWriteInProgress writing;
        began = file.Begin(path, header);
        if (began == SimCsvFile::Start::kStarted && file.Named()) NoteMatchesInTable(0);
    }
    switch (began) {
        case SimCsvFile::Start::kStarted:
            return std::nullopt;
        case SimCsvFile::Start::kStopped:
            return CloseBatchStoppedBeforeTable(StopSignal());
        case SimCsvFile::Start::kBusy:
            g_AppContext.ShowMessage(("The CSV file " + path + " is being written by another run.").c_str());
            context.PrintResult("stopped: another run is writing the CSV; no match was played\n");
            return kSimWriteFailed;
        case SimCsvFile::Start::kCannotCreate:
            g_AppContext.ShowMessage(
                ("The CSV file " + path + " cannot be created (" + file.Reason() + ").").c_str());
            context.PrintResult("stopped: the CSV could not be created; no match was played\n");
            return kSimWriteFailed;
    }
    return kSimWriteFailed;
}

}  // namespace

void WriteSimCsvRows(std::ostream& out, int match, uint32_t seed) {
    Sceneman* scene = TheSceneman();
    const Match* game = TheMatch();
    if (!scene || !game) return;
    TheMatchPort().SyncTeamLineups(*scene);
    SimMatchResult result;
    result.fixed = FixedPlansEnabled();
    result.difficulty = game->GetDifficulty();
    result.periodMs = game->GetPeriodLength();
    result.home = {scene->GetHomeTeam(), game->GetHomeScore()};
    result.away = {scene->GetAwayTeam(), game->GetAwayScore()};
    WriteSimCsvRows(out, match, seed, result);
}

MatchEnd PlayMatch(uint32_t seed, double& clockMs, long long& totalTicks, bool stopCallsOff) {
    Sceneman* scene = TheSceneman();
    Match* match = TheMatch();
    if (!scene || !match) return MatchEnd::kStalled;
    // Both teams and the arena load afresh and the match starts from its first period.
    scene->SetTeamsStale(true);
    scene->loadedArena = -1;
    match->ResetToFirstPeriod();
    for (int pass = 0; pass < kPasses; ++pass) {
        g_PreviousAppState = kBetweenPeriodsState;
        SetAppState(kAppStateStartMatch);
        OnAppStateChange();
        // A stop during the set-up may have cut the teams' or the arena's
        // loads short: such a match is not played.
        if (pass == 0 && StopSignal()) {
            return MatchEnd::kCalledOff;
        }
        // After the set-up, so that loading draws nothing from the period's stream.
        SetRandomSeed(4u * seed + static_cast<uint32_t>(pass));
        long long steps = 0;
        while (g_AppContext.appState == kAppStateMatch) {
            if (++steps > kMaxStepsPerPeriod) return MatchEnd::kStalled;
            clockMs += kSimStepMs;
            g_FixedClockMs = WrapClockMs(clockMs);
            UpdateGame();
            // A stop ends the run after the match under way, which the
            // stop's backstop waits for while it moves; or at once, for a
            // match whose rows would replace an earlier table.
            if (StopRequested()) {
                if (stopCallsOff && StopSignal()) {
                    return MatchEnd::kCalledOff;
                }
                NoteRunGoesOn();
            }
            // Keeps the system from taking the process for hung.
            if (steps % kEventPumpSteps == 0) SDL_PumpEvents();
        }
        totalTicks += steps;
        if (scene->AreTeamsStale()) return MatchEnd::kCompleted;
    }
    return MatchEnd::kStalled;
}

bool SimulateMatch(uint32_t seed, double& clockMs, long long& totalTicks, bool stopCallsOff) {
    return PlayMatch(seed, clockMs, totalTicks, stopCallsOff) == MatchEnd::kCompleted;
}

int CloseBatchStoppedBeforeTable(int signal) {
    TakeRunEnd();
    // A run stopped before it begins its table leaves the file as it was.
    const std::string closing = std::string("interrupted by ") + StopSignalName(signal) +
                                ": no match was played; the CSV was left as it was";
    TheResultLines().Print(closing + "\n");
    CloseStoppedRun(signal, closing, true);
    return 128 + signal;
}

int RunBatchSimulation(BatchContext& context) {
    TheResultLines() = ResultLines();
    context.readerEndedByStop = false;
    NoteMatchesInTable(-1);
    // Loads cut short by a stop must not be judged: the teams a set-up never
    // finished reading are not unknown teams.
    if (const int signal = StopSignal()) return CloseBatchStoppedBeforeTable(signal);
    const SimOptions& options = context.options;
    Sceneman* scene = TheSceneman();
    const TeamCatalog* catalog = scene ? scene->GetCatalog() : nullptr;
    const SimTeams teams = FindSimTeams(catalog, options);
    const std::string path = options.output.empty() ? DefaultCsvPath() : options.output;
    if (const auto refused = RefuseUsage(context, catalog, teams, path)) return *refused;

    // Results that could not be printed would be lost: the run stops before
    // it plays or touches the table.
    if (!IsWritable(STDOUT_FILENO)) {
        const char* message = "Standard output is closed or cannot be written; no match was played.";
        // A stop already asked for is named on the same line: one write.
        if (const int signal = StopSignal())
            CloseStoppedRun(signal, std::string("error: ") + message, false);
        else
            g_AppContext.ShowMessage(message);
        return kSimWriteFailed;
    }

    const auto vocabulary = ReadEnumHeader();
    std::ostringstream csv;
    csv.imbue(std::locale::classic());
    WriteSimCsvHeader(csv, vocabulary->find_enum("StatID"));
    if (const int signal = StopSignal()) return CloseBatchStoppedBeforeTable(signal);
    SimCsvFile file;
    if (const auto refused = BeginTable(context, file, path, csv.str())) return *refused;

    SetAutopilot(true);
    SetFixedPlans(options.fixed);
    double clockMs = kStartClockMs;
    g_FixedClockEnabled = true;
    g_FixedClockMs = WrapClockMs(clockMs);
    const auto start = std::chrono::steady_clock::now();
    long long ticks = 0;
    SimRunEnd end;
    int outputError = 0;
    for (int i = 0;
         i < options.count && !StopSignal() && !end.writeFailed && !TheResultLines().Failed(outputError);
         ++i) {
        const uint32_t seed = options.seed + static_cast<uint32_t>(i);
        g_TournamentMode = 0;
        g_SelectedHomeTeam = teams.home.index;
        g_SelectedAwayTeam = teams.away.index;
        g_SelectedArena = teams.arena.index;
        // A stop before the first match is in the table leaves an earlier
        // table as it was.
        const MatchEnd played = PlayMatch(seed, clockMs, ticks, !file.Named());
        if (played == MatchEnd::kCalledOff) break;
        if (played == MatchEnd::kStalled) {
            ++end.stalled;
            context.PrintResult(FormatText("match %d (seed %u) stalled and was dropped\n", i, seed));
            continue;
        }
        csv.str(std::string());
        WriteSimCsvRows(csv, i, seed);
        bool appended;
        {
            const FileWriteInProgress writing;
            appended = file.Append(csv.str());
            if (appended) NoteMatchesInTable(end.written + 1);
        }
        if (!appended) {
            // The file keeps the matches before this one; the run cannot add to it.
            g_AppContext.ShowMessage(("The CSV file " + path + " could not be written.").c_str());
            end.writeFailed = true;
            break;
        }
        ++end.written;
        const TeamRecord* homeTeam = scene->GetHomeTeam();
        const TeamRecord* awayTeam = scene->GetAwayTeam();
        context.PrintResult(FormatText("match %d: %s %d, %s %d\n", i, homeTeam ? homeTeam->teamName : "",
                                       TheMatch()->GetHomeScore(), awayTeam ? awayTeam->teamName : "",
                                       TheMatch()->GetAwayScore()));
    }
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
            .count();
    const double seconds = static_cast<double>(nanoseconds) / 1e9;
    // Once, at the end: a write taken by a cache can still fail on its way
    // to the storage, whatever ended the run.
    end.storageError = file.Finish();
    end.named = file.Named();
    end.messages = BatchMessageCount() - (end.writeFailed ? 1 : 0);
    end.signal = StopSignal();
    if (options.fixed) end.unappliedFixes = PlanFixesNotApplied();
    std::string summary =
        FormatText("%d of %d matches, %lld ticks in %.1f s: %.0f ticks a second, %.0fx real time\n%s\n",
                   end.written, options.count, ticks, seconds, static_cast<double>(ticks) / seconds,
                   static_cast<double>(ticks) * kSimStepMs / (seconds * 1000.0), path.c_str());
    if (end.storageError != 0)
        g_AppContext.ShowMessage(("The CSV file " + path + " could not be written to its storage (" +
                                  std::strerror(end.storageError) + "); the table may be incomplete.")
                                     .c_str());
    const SimClosing closing = CloseSimRun(end);
    int status = closing.status;
    // The summary and the closing line in one write: a slow or stuck stream
    // holds a stopped run's end once, not for each.
    if (!closing.line.empty()) summary += closing.line + '\n';
    TakeRunEnd();
    context.PrintResult(summary);
    // A reader the stop itself ended is no failure to report: the closing
    // line counts the lines it did not take.
    if (TheResultLines().Failed(outputError) && !context.readerEndedByStop) {
        const std::string reason = outputError ? std::string(" (") + std::strerror(outputError) + ")" : "";
        g_AppContext.ShowMessage(
            ("The results could not be written to standard output" + reason + "; the CSV file " + path +
             (end.named
                  ? " holds " + std::to_string(end.written) + Plural(end.written, " match.", " matches.")
                  : std::string(" was left as it was.")))
                .c_str());
        // A run that was asked to stop ends with the stop's status whatever
        // failed after it (a closed terminal's SIGHUP comes before its EIO).
        if (status < 128) status = kSimWriteFailed;
    }
    // Standard output may be stuck or gone: standard error ends with how the
    // run ended and what standard output's reader missed.
    CloseStoppedRun(end.signal, closing.line, closing.namesStop);
    return status;
}

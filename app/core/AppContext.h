#pragma once
// The one application object: folders, application state, window readiness and
// focus, the window title, and the two reporters through which every subsystem
// reports a message or a fatal error.
#include <cstdint>
#include <string>

#include "app/core/GameText.h"
#include "app/core/PathString.h"

#if defined(__GNUC__)
#define YRRA_PRINTF_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define YRRA_PRINTF_FORMAT(fmt, first)
#endif

// The application states (AppState). The front end maps them to screens; 14
// and 22 are handled by the state handler itself, 15 is a running match. 1, 2,
// 21 and 24 have no screen and are never set; asking for the screen of 10 is a
// fatal error.
enum AppState : int32_t {
    kAppStateUnused1 = 1,
    kAppStateUnused2 = 2,
    kAppStateLobby = 3,
    kAppStateMainMenu = 4,
    kAppStateTournamentSetup = 5,
    kAppStateHeadToHeadSetup = 6,
    kAppStateMatchInfo = 7,
    kAppStateLeagueSetup = 8,
    kAppStateChampionshipSetup = 9,
    kAppStateClipsViewer = 10,
    kAppStateAwards = 11,
    kAppStateGameConfig = 12,
    kAppStateSaveLoad = 13,
    kAppStateStartMatch = 14,
    kAppStateMatch = 15,
    kAppStateDromeExterior = 16,
    kAppStateJumbotron = 17,
    kAppStatePauseFull = 18,
    kAppStatePauseMinimal = 19,
    kAppStatePauseNoSave = 20,
    kAppStateUnused21 = 21,
    kAppStateQuitConfirm = 22,
    kAppStateMultiSetup = 23,
    kAppStateUnused24 = 24,
    kAppStateKeyConfig = 25,
    kAppStateFinalCeremony = 26,
    kAppStateGameIntro = 27,
    kAppStateTrainingEnd = 28,
};

class ReportLocation;

class AppContext {
public:
    // Shows one reported message (replaces the message box or the console line).
    AppContext() = default;
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // Formats and shows a message; the program goes on. Returns the text shown.
    const char* ReportMessage(const char* format, ...) YRRA_PRINTF_FORMAT(2, 3);
    // Formats and shows a fatal error, then ends the process: exit code 3 in
    // batch mode; otherwise exit code 1, through Quit once the window is bound
    // (the orderly quit ends with QuitExitCode()).
    [[noreturn]] void ReportError(const char* format, ...) YRRA_PRINTF_FORMAT(2, 3);
    // ReportError with a text id of the original executable (a value up to
    // 0xFFFF) or a plain text. The text is shown as it is, never used as a format.
    [[noreturn]] void ReportErrorText(const char* textOrId);
    // In batch mode the message becomes one line with forward slashes, and a
    // text already shown in this run is not shown again.
    void ShowMessage(const char* message);

    // From here on Quit ends the program through the process host.
    void BindWindow(bool ready) {
        windowReady = ready;
        windowBound = true;
    }
    // The process host's orderly quit once the window is bound; before that it
    // returns.
    void Quit();
    // Quit, ending as a failure: a file the program cannot do without is not
    // there. In batch mode this ends the run with exit code 3, as a fatal
    // error does.
    void QuitAfterFailure();
    // After the message of a failure that the program goes on from but that
    // may leave it unable to play (an arena file that cannot be read): in
    // batch mode the message shown last is kept as the cause that the closing
    // line of a fatal error states, unless an earlier failure's is kept.
    void NoteFailure();
    // The exit code the orderly quit ends with: 0, or 1 once a fatal error
    // was reported, so that a launcher can tell a failure from a normal end.
    int QuitExitCode() const { return m_quitExitCode; }

    // Ends the process (the process host may throw first, in tests).
    [[noreturn]] void EndProcess(int exitCode);

    // The folder the program lies in, with its trailing separator; the
    // preferences' relative names are found there, whatever folder the
    // program was started from. Empty: the working folder.
    PathString gameFolder;
    PathString dataFolder;
    PathString menuArtFolder;
    PathString animFolder;
    PathString modelFolder;
    PathString plansFolder;
    PathString soundsFolder;
    PathString texturesFolder;
    float lightAngles[3] = {0, 0, 0};
    int32_t frameRate = 0;
    bool windowReady = false;
    bool windowBound = false;
    int32_t appState = kAppStateLobby;
    bool hasFocus = false;
    uint16_t savedMatchState = 1;
    int32_t screenSaverState = 1;
    PathString windowTitle;
    GameTextTable texts{2};
    PathString messageBuffer;

private:
    void Show(const char* message, bool onceInBatch);
    // The batch's end after a fatal error: the line on standard output that
    // says why, then exit code 3.
    [[noreturn]] void EndBatchAfterFatal(const char* message);
    friend class ReportLocation;
    friend class ReportWithoutLocation;
    // After a report's text: where the innermost file being read stands.
    void AppendLocation();
    int m_quitExitCode = 0;
    ReportLocation* m_location = nullptr;
};

// While one lives, every report ends with the file being read and the line
// reached in it, so that a message about a damaged file leads to it. The
// innermost location is shown.
class ReportLocation {
public:
    // file is shown as the file layer finds it on disk (its separators as
    // forward slashes, each name in the case it has there), with bytes
    // outside printable ASCII escaped.
    explicit ReportLocation(const std::string& file);
    ~ReportLocation();
    ReportLocation(const ReportLocation&) = delete;
    ReportLocation& operator=(const ReportLocation&) = delete;
    // 0: no line yet.
    void SetLine(int line) { m_line = line; }

private:
    friend class AppContext;
    ReportLocation* m_outer = nullptr;
    std::string m_file;
    int m_line = 0;
};

// While one lives, reports carry no location: the report of a failed write,
// or of another file than the one being read, is about a file it names itself,
// and the line reached in an unrelated file would lead the reader astray.
class ReportWithoutLocation {
public:
    ReportWithoutLocation();
    ~ReportWithoutLocation();
    ReportWithoutLocation(const ReportWithoutLocation&) = delete;
    ReportWithoutLocation& operator=(const ReportWithoutLocation&) = delete;

private:
    ReportLocation* m_held;
};

// Defined with the singleton table, whose source unit fixes its place in the
// order of static construction and destruction.
extern AppContext g_AppContext;

// The batch simulation is running: reporters print "error: " lines on standard
// error and fatal errors end with exit code 3. Set by the batch runner's
// argument parser.
bool IsBatchMode();
// Also forgets the batch messages shown so far.
void SetBatchMode(bool on);
// How many different messages were shown since batch mode was set.
int BatchMessageCount();
// A message as the batch shows it: one line, the separators of its paths as
// forward slashes, and every byte that is neither printable ASCII nor part of
// the UTF-8 form of a printable character escaped as \xNN (escapes already in
// it stay as they are).
std::string BatchMessageLine(const char* message);

// The application state seen by the last run of the application-state handler.
extern int32_t g_PreviousAppState;

// The command-line switches "-f"/"-w", "-m" and "-s".
extern bool g_FullScreen;
extern bool g_KeepDromeShaded;
extern bool g_SoundOffSwitch;

// The main window, null before it is created and after it is destroyed. Kept
// here so that the layers that draw into it need not know the shell.
struct SDL_Window;
extern SDL_Window* g_MainWindow;

// Shows SDL's last error text as a message.
void ReportSdlError();

// The command line as one text, kept by the start-up.
extern std::string g_CommandLine;
inline const std::string& GetAppCommandLine() {
    return g_CommandLine;
}

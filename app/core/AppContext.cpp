#include "app/core/AppContext.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_thread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "app/core/BoundedWriter.h"
#include "app/core/FileSystem.h"
#include "app/core/GameText.h"
#include "app/core/ProcessExit.h"
#include "app/core/ProcessHost.h"
#include "base/DecodeDeadline.h"
#include "base/PrintableName.h"
#include "base/WorkerThread.h"

namespace {

bool g_BatchMode = false;
// The batch's messages shown so far: a loader that fails the same way for
// every object, or in every match, is reported once a run.
std::set<std::string> g_BatchMessagesShown;
std::string g_LastBatchMessage;
// The message of the first failure that may end the run, as the closing line
// states it; empty while there is none.
std::string g_BatchFailureCause;

// The length of the UTF-8 sequence of a printable character at text[i], or 0.
// The C1 controls (U+0080 to U+009F) are no text: two bytes of an 8-bit name
// that happen to encode one are escaped as any other byte of it.
size_t TextSequenceAt(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    if (byte(i) < 0x80) return 0;
    const size_t length = Utf8SequenceAt(text, i);
    if (length == 2 && byte(i) == 0xC2 && byte(i + 1) < 0xA0) return 0;
    return length;
}

}  // namespace

std::string BatchMessageLine(const char* message) {
    const std::string text(message ? message : "");
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    std::string line;
    line.reserve(end);
    for (size_t i = 0; i < end; ++i) {
        const char c = text[i];
        if (c == '\\') {
            // A byte escaped as a name is shown keeps its backslash; only a
            // path's separators turn.
            line += StartsByteEscape(std::string_view(text).substr(0, end), i) ? '\\' : '/';
        } else if (c == '\n' || c == '\r') {
            line += ' ';
        } else if (const size_t length = TextSequenceAt(text, i)) {
            line.append(text, i, length);
            i += length - 1;
        } else if (c != '\t' &&
                   (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)) {
            // Bytes of a damaged file that no loader escaped, and 8-bit texts:
            // the log stays valid UTF-8.
            line += PrintableName(std::string_view(&c, 1));
        } else {
            line += c;
        }
    }
    return line;
}

int32_t g_PreviousAppState = 0;
bool g_FullScreen = false;
bool g_KeepDromeShaded = false;
bool g_SoundOffSwitch = false;
SDL_Window* g_MainWindow = nullptr;

bool IsBatchMode() {
    return g_BatchMode;
}
void SetBatchMode(bool on) {
    g_BatchMode = on;
    g_BatchMessagesShown.clear();
    g_BatchFailureCause.clear();
}
int BatchMessageCount() {
    return static_cast<int>(g_BatchMessagesShown.size());
}

const char* AppContext::ReportMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    messageBuffer.FormatV(format ? format : "", args);
    va_end(args);
    AppendLocation();
    // Once the program is asked to stop, the file being read may be one whose
    // read was called off: it is not reported as damaged.
    if (m_location && StopRequested() && !IsBatchMode()) return messageBuffer.c_str();
    ShowMessage(messageBuffer.c_str());
    return messageBuffer.c_str();
}

void AppContext::ReportError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    messageBuffer.FormatV(format ? format : "", args);
    va_end(args);
    AppendLocation();
    // A window asked to stop ends as the stop asks, whatever fails after it: the
    // failure may be a load the stop called off.
    if (!IsBatchMode() && StopRequested()) {
        if (!m_location) Show(messageBuffer.c_str(), false);
        EndProcess(0);
    }
    Show(messageBuffer.c_str(), false);
    if (IsBatchMode())
        EndBatchAfterFatal(g_BatchFailureCause.empty() ? messageBuffer.c_str() : g_BatchFailureCause.c_str());
    // Once the window is bound the orderly quit ends the program; before that
    // there is nothing half-built worth returning to.
    m_quitExitCode = 1;
    Quit();
    EndProcess(1);
}

void AppContext::ReportErrorText(const char* textOrId) {
    PathString text(textOrId);
    ReportError("%s", text.c_str());
}

void AppContext::ShowMessage(const char* message) {
    Show(message, true);
}

void AppContext::Show(const char* message, bool onceInBatch) {
    std::string line;
    if (IsBatchMode()) {
        line = BatchMessageLine(message);
        g_LastBatchMessage = line;
        if (!g_BatchMessagesShown.insert(line).second && onceInBatch) return;
        message = line.c_str();
    }
    if (TheProcessHost().ShowMessage(message)) return;
    // Standard output carries the batch's results only.
    if (IsBatchMode()) {
        LogLine(std::string("error: ") + message);
        return;
    }
    LogLine(message);
}

void AppContext::QuitAfterFailure() {
    // The batch has no window to close: a file it cannot do without ends the
    // run as any fatal error does, with the message already shown.
    if (IsBatchMode()) {
        NoteFailure();
        EndBatchAfterFatal(g_BatchFailureCause.c_str());
    }
    if (!StopRequested()) m_quitExitCode = 1;
    Quit();
}

void AppContext::NoteFailure() {
    if (IsBatchMode() && g_BatchFailureCause.empty()) g_BatchFailureCause = g_LastBatchMessage;
}

void AppContext::EndBatchAfterFatal(const char* message) {
    const std::string closing = "stopped by a fatal error: " + BatchMessageLine(message);
    TheResultLines().Print(closing + "\n");
    CloseStoppedRun(StopSignal(), closing, false);
    EndProcess(3);
}

void AppContext::Quit() {
    if (windowBound) TheProcessHost().Quit();
}

void AppContext::EndProcess(int exitCode) {
    TheProcessHost().BeforeEndProcess(exitCode);
    // A write runs aside while the main thread reads the window's events,
    // and may be under way when they end the program.
    HoldFileWrites(kEndWriteWaitMs);
    // Static destructors are skipped on purpose: the state they would release
    // may be the very state that failed.
    FlushLog(kLogFlushAtEndMs);
    std::fflush(stdout);
    std::fflush(stderr);
    ExitNow(exitCode);
}

void ReportSdlError() {
    // The error may hold a path taken from a damaged file.
    g_AppContext.ReportMessage("%s", PrintableName(SDL_GetError(), 400).c_str());
}

void AppContext::AppendLocation() {
    if (!m_location) return;
    // The file as it is on disk: the data and the program may spell its
    // folders and name in another case than the installation does, and the
    // reader must be able to open what the message names. Resolved only
    // when a report is made, so that reading a file costs nothing more.
    const std::string file = PrintableName(ResolveInstallPath(m_location->m_file), 400);
    std::string where = " (in \"" + file + "\"";
    if (m_location->m_line > 0) where += ", line " + std::to_string(m_location->m_line);
    where += ")";
    // Before the line ends a text may close with, so that they stay its last.
    std::string text(messageBuffer.c_str());
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    text.insert(end, where);
    messageBuffer.Assign(static_cast<int>(text.size()), text.c_str());
}

ReportLocation::ReportLocation(const std::string& file) : m_outer(g_AppContext.m_location), m_file(file) {
    std::replace(m_file.begin(), m_file.end(), '\\', '/');
    g_AppContext.m_location = this;
}

ReportLocation::~ReportLocation() {
    // Locations normally end innermost first; one that does not is taken out
    // of the chain wherever it stands.
    for (ReportLocation** at = &g_AppContext.m_location; *at; at = &(*at)->m_outer) {
        if (*at == this) {
            *at = m_outer;
            break;
        }
    }
}

ReportWithoutLocation::ReportWithoutLocation() : m_held(std::exchange(g_AppContext.m_location, nullptr)) {}

ReportWithoutLocation::~ReportWithoutLocation() {
    g_AppContext.m_location = m_held;
}

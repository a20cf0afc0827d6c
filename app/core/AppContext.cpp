#include "app/core/AppContext.h"

#include <SDL3/SDL_error.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "app/core/ProcessHost.h"
#include "base/PrintableName.h"

namespace {

bool g_BatchMode = false;
// The batch's messages shown so far: a loader that fails the same way for
// every object, or in every match, is reported once a run.
std::set<std::string> g_BatchMessagesShown;

// A batch message as one line of a log: paths with forward slashes only, no
// line breaks inside or at the end.
std::string BatchMessageLine(const char* message) {
    std::string line(message ? message : "");
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    for (char& c : line) {
        if (c == '\\') c = '/';
        if (c == '\n' || c == '\r') c = ' ';
    }
    return line;
}

}  // namespace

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
    ShowMessage(messageBuffer.c_str());
    return messageBuffer.c_str();
}

void AppContext::ReportError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    messageBuffer.FormatV(format ? format : "", args);
    va_end(args);
    AppendLocation();
    Show(messageBuffer.c_str(), false);
    if (IsBatchMode()) EndProcess(3);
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
        if (!g_BatchMessagesShown.insert(line).second && onceInBatch) return;
        message = line.c_str();
    }
    if (TheProcessHost().ShowMessage(message)) return;
    // Standard output carries the batch's results only.
    if (IsBatchMode()) {
        std::fprintf(stderr, "error: %s\n", message);
        std::fflush(stderr);
        return;
    }
    std::fprintf(stderr, "%s\n", message);
}

void AppContext::Quit() {
    if (windowBound) TheProcessHost().Quit();
}

void AppContext::EndProcess(int exitCode) {
    TheProcessHost().BeforeEndProcess(exitCode);
    // Static destructors are skipped on purpose: the state they would release
    // may be the very state that failed.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

void ReportSdlError() {
    // The error may hold a path taken from a damaged file.
    g_AppContext.ReportMessage("%s", PrintableName(SDL_GetError(), 400).c_str());
}

void AppContext::AppendLocation() {
    if (!m_location) return;
    std::string where = " (in \"" + m_location->m_file + "\"";
    if (m_location->m_line > 0) where += ", line " + std::to_string(m_location->m_line);
    where += ")";
    messageBuffer.Append(static_cast<int>(where.size()), where.c_str());
}

ReportLocation::ReportLocation(const std::string& file)
    : m_outer(g_AppContext.m_location), m_file(PrintableName(file, 400)) {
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

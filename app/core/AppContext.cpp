#include "app/core/AppContext.h"

#include <SDL3/SDL_error.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/core/ProcessHost.h"

namespace {

bool g_BatchMode = false;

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
}

const char* AppContext::ReportMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    messageBuffer.FormatV(format ? format : "", args);
    va_end(args);
    ShowMessage(messageBuffer.c_str());
    return messageBuffer.c_str();
}

void AppContext::ReportError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    messageBuffer.FormatV(format ? format : "", args);
    va_end(args);
    ShowMessage(messageBuffer.c_str());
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
    if (TheProcessHost().ShowMessage(message)) return;
    if (IsBatchMode()) {
        std::printf("error: %s\n", message);
        std::fflush(stdout);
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
    g_AppContext.ReportMessage("%s", SDL_GetError());
}

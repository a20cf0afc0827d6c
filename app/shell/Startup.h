#pragma once
#include <string>

// StartApplication succeeded; the interactive loop runs only then.
extern bool g_AppStarted;
// The window-close shutdown has run; focus changes are ignored from then on.
extern bool g_ClosingDown;

// The start-up sequence; true when the window was opened.
bool StartApplication(const std::string& line);
// Ends a window start (not the batch's) that a stop signal or a close reached, at once
// with exit code 0; nothing once the start is done.
void EndStartIfStopped();
// The title and the data folders, from the program's folder.
void SetDataFolders();
void SelectModelFolder(int textured);
// Creates the window, activates the palette and starts gamepad input.
bool OpenMainWindow(const char* title);
void InitApp(bool windowReady);
// Destroys the window and ends the process at once: exit code 0, or 1 after a
// fatal error.
[[noreturn]] void ExitApplication();
// From here an exit() that comes before the window-close shutdown (a
// library's, from anywhere) ends the process at once with its status, without
// the static destructors. The program's first step.
void InstallExitGuard();
void OnOutOfMemory();
// The orderly shutdown when the window is closed, and on every other way out
// of the interactive loop; ends with a quit event.
void ShutdownOnClose();
void OnCloseRequested();
// The original "Animation peek" dialog; a plan action opens it.
void OpenPeekDialog();

// The two start-up failures.
extern const char* const kTextsMissingMessage;
extern const char* const kDataPackMissingMessage;

// AppContext's message display for the running program: an error box whose
// caption is the window title and text 35, or the console line in batch mode.
void ShowMessageInBox(const char* message);
// An information box around the screen-saver setting; the pressed button.
int ShowInfoBox(const char* message, const char* caption, int buttonSet);

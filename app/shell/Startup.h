#pragma once
#include <string>

#include "app/shell/BatchContext.h"
#include "app/shell/WindowContext.h"

// The start-up sequence, for the window's run (window) or the batch's (null);
// true when the window was opened. The caller notes the start as done.
bool StartApplication(BatchContext& run, WindowContext* window, const std::string& line);
// The title and the data folders, from the program's folder.
void SetDataFolders();
void SelectModelFolder(int textured);
// Creates the window, watches its events for the window's run, activates the
// palette and starts gamepad input.
bool OpenMainWindow(WindowContext* window, const char* title);
void InitApp(bool windowReady);

// The two start-up failures.
extern const char* const kTextsMissingMessage;
extern const char* const kDataPackMissingMessage;

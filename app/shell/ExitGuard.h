#pragma once
// From InstallExitGuard on, an exit() that comes before the window-close
// shutdown has run (a library's, from anywhere) ends the process at once with
// its status, without the static destructors. The program's first step.
void InstallExitGuard();
// The window-close shutdown has run: the static destructors may run, and
// focus changes are ignored from then on.
void NoteShutdownDone();
bool ShutdownDone();
// For tests that shut the game down and then go on in the same process.
void ClearShutdownForTests();

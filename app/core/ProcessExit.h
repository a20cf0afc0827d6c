#pragma once
// The program ends with std::_Exit, without the static destructors, whose
// state may be the very state that failed or still in a thread's use. Under
// ThreadSanitizer that also skips the runtime's exit handler, which prints
// the count of its warnings and makes the status 66: this gives both.
[[noreturn]] void ExitNow(int status);

// With YRRA_DOOR_COUNTS set, prints the door's counted work on standard
// error: ExitNow does, and so does a window's end that returns from main.
void ReportDoorCounts();

#pragma once

// Fatal errors raised inside the geometry library go through a handler that the application installs
// (its fatal reporter); the library itself knows nothing of windows or message boxes. Until one is
// installed, the text goes to standard error and the program aborts. A handler must not return
// (it ends the process or throws); one that does is followed by the abort, so no caller goes on
// past a fatal error.
//
// The handler's argument is a text, or a text id of the original executable carried in the pointer
// (a value up to 0xFFFF), as the application's strings take it; it is never a format.
using GeometryFatalHandler = void (*)(const char* textOrId);

// Returns the handler it replaces; null restores the default.
GeometryFatalHandler SetGeometryFatalHandler(GeometryFatalHandler handler);
[[noreturn]] void ReportGeometryFatal(const char* message);
[[noreturn]] void ReportGeometryFatalText(unsigned textId);

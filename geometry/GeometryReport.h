#pragma once

// Fatal errors raised inside the geometry library go through a handler that the application installs
// (its fatal reporter); the library itself knows nothing of windows or message boxes. Until one is
// installed, the text goes to standard error and the program aborts.
using GeometryFatalHandler = void (*)(const char* message);

// Returns the handler it replaces; null restores the default.
GeometryFatalHandler SetGeometryFatalHandler(GeometryFatalHandler handler);
void ReportGeometryFatal(const char* message);

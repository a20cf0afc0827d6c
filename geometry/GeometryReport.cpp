/*
 * Passes a fatal message to the installed handler, or prints it and aborts when none is set.
 */
#include "geometry/GeometryReport.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

void DefaultFatal(const char* message) {
    std::fputs(message, stderr);
    std::fflush(stderr);
    std::abort();
}

GeometryFatalHandler g_GeometryFatalHandler = nullptr;

}  // namespace

GeometryFatalHandler SetGeometryFatalHandler(GeometryFatalHandler handler) {
    return std::exchange(g_GeometryFatalHandler, handler);
}

void ReportGeometryFatal(const char* message) {
    // If the handler returns, so does this function, and the caller carries on.
    if (g_GeometryFatalHandler) {
        g_GeometryFatalHandler(message);
    } else {
        DefaultFatal(message);
    }
}

#include "geometry/GeometryReport.h"

#include <cstdio>
#include <cstdlib>

namespace {

void DefaultFatal(const char* message) {
    std::fputs(message, stderr);
    std::fflush(stderr);
    std::abort();
}

GeometryFatalHandler g_GeometryFatalHandler = DefaultFatal;

}  // namespace

void SetGeometryFatalHandler(GeometryFatalHandler handler) {
    g_GeometryFatalHandler = handler ? handler : DefaultFatal;
}

void ReportGeometryFatal(const char* message) {
    g_GeometryFatalHandler(message);
}

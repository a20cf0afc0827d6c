#include "geometry/GeometryReport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr uintptr_t kMaxTextId = 0xFFFF;

void DefaultFatal(const char* textOrId) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(textOrId);
    if (value <= kMaxTextId) {
        std::fprintf(stderr, "fatal error: text %u\n", static_cast<unsigned>(value));
    } else {
        std::fputs(textOrId, stderr);
    }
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

void ReportGeometryFatalText(unsigned textId) {
    g_GeometryFatalHandler(reinterpret_cast<const char*>(static_cast<uintptr_t>(textId & kMaxTextId)));
}

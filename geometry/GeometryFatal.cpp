/*
 * Sends fatal errors, given as text or as a small number carried in the pointer, to the installed
 * handler, and aborts if there is none or it returns.
 */
#include "geometry/GeometryFatal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr uintptr_t kMaxTextId = 0xFFFF;

[[noreturn]] void DefaultFatal(const char* textOrId) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(textOrId);
    // Such a value is no address, so it is printed as a number and not read through.
    if (value <= kMaxTextId) {
        std::fprintf(stderr, "fatal error: text %u\n", static_cast<unsigned>(value));
    } else {
        std::fputs(textOrId, stderr);
    }
    std::fflush(stderr);
    std::abort();
}

GeometryFatalHandler g_GeometryFatalHandler = nullptr;

}  // namespace

GeometryFatalHandler SetGeometryFatalHandler(GeometryFatalHandler handler) {
    return std::exchange(g_GeometryFatalHandler, handler);
}

void ReportGeometryFatal(const char* message) {
    if (g_GeometryFatalHandler) g_GeometryFatalHandler(message);
    DefaultFatal(message);
}

void ReportGeometryFatalText(unsigned textId) {
    // The mask keeps the id within the range DefaultFatal recognises.
    ReportGeometryFatal(reinterpret_cast<const char*>(static_cast<uintptr_t>(textId & kMaxTextId)));
}

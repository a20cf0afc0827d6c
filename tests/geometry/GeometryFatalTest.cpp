#include <gtest/gtest.h>

#include "geometry/GeometryFatal.h"

namespace {

// Before the application installs its handler, a fatal error is written to
// standard error and the program aborts, whichever form it takes.
TEST(GeometryFatalDeathTest, WithoutAHandlerEveryFatalErrorAborts) {
    SetGeometryFatalHandler(nullptr);
    EXPECT_DEATH(ReportGeometryFatal("The normal is zero."), "The normal is zero\\.");
    EXPECT_DEATH(ReportGeometryFatalText(61), "fatal error: text 61");
}

// A handler that returns does not let the caller go on past the error.
TEST(GeometryFatalDeathTest, AHandlerThatReturnsStillEndsTheProgram) {
    SetGeometryFatalHandler([](const char*) {});
    EXPECT_DEATH(ReportGeometryFatal("No surface."), "No surface\\.");
    SetGeometryFatalHandler(nullptr);
}

}  // namespace

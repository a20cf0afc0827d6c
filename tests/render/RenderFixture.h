#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/TempDir.h"

using testsupport::ProcessEnded;

// A data folder of the test's own, and the reporters caught: messages are
// kept, a fatal error comes back as ProcessEnded.
class RenderTest : public ::testing::Test {
protected:
    static std::vector<std::string>& Shown() { return testsupport::ReporterCapture::Shown(); }
    void SetUp() override {
        dataDir = tmp.Path() / "Data";
        std::filesystem::create_directories(dataDir / "assets8");
        std::filesystem::create_directories(dataDir / "Models");
        g_AppContext.dataFolder = (dataDir.string() + "\\").c_str();
        g_AppContext.menuArtFolder = (dataDir.string() + "\\assets8").c_str();
        g_AppContext.modelFolder = (dataDir.string() + "\\Models").c_str();
    }
    writers::TempDir tmp;
    std::filesystem::path dataDir;

private:
    testsupport::ReporterCapture m_reporters;
};

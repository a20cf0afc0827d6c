#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "tools/writers/TempDir.h"

struct ProcessEnded {
    int code;
};

// A data folder of the test's own, and the reporters caught: messages are
// kept, a fatal error comes back as ProcessEnded.
class RenderTest : public ::testing::Test {
protected:
    static std::vector<std::string>& Shown() {
        static std::vector<std::string> shown;
        return shown;
    }
    void SetUp() override {
        Shown().clear();
        m_sink = g_AppContext.SetMessageSink([](const char* m) { Shown().emplace_back(m); });
        m_end = g_AppContext.SetEndProcess([](int code) { throw ProcessEnded{code}; });
        m_exit = g_AppContext.exitCallback;
        g_AppContext.exitCallback = nullptr;
        dataDir = tmp.Path() / "Data";
        std::filesystem::create_directories(dataDir / "assets8");
        std::filesystem::create_directories(dataDir / "Models");
        g_AppContext.dataFolder = (dataDir.string() + "\\").c_str();
        g_AppContext.menuArtFolder = (dataDir.string() + "\\assets8").c_str();
        g_AppContext.modelFolder = (dataDir.string() + "\\Models").c_str();
    }
    void TearDown() override {
        g_AppContext.SetMessageSink(m_sink);
        g_AppContext.SetEndProcess(m_end);
        g_AppContext.exitCallback = m_exit;
    }

    writers::TempDir tmp;
    std::filesystem::path dataDir;

private:
    AppContext::ShowMessageFn m_sink = nullptr;
    AppContext::EndProcessFn m_end = nullptr;
    void (*m_exit)() = nullptr;
};

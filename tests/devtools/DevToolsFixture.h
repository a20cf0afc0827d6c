#pragma once
// A data folder with its own quobe.ini and an options object, so that the
// settings the developer tools switch are read and written there.
#include <gtest/gtest.h>

#include <string>

#include "app/core/AppContext.h"
#include "app/core/GameOptions.h"
#include "app/core/GameSingletons.h"
#include "app/core/IniFile.h"
#include "render/Graphics.h"
#include "tools/writers/TempDir.h"

namespace devtest {

class SettingsFolder : public testing::Test {
protected:
    void SetUp() override {
        m_savedData = g_AppContext.dataFolder;
        g_AppContext.dataFolder = PathString((tmp.Str() + "/").c_str());
        writers::WriteFileText(tmp.Path() / "quobe.ini", "[Misc]\r\nInstallLevel=1\r\n");
        g_GameSingletons[GameSingletons::Options].Reset(new GameOptions);
        ForgetGraphicsSettings();
    }
    void TearDown() override {
        g_GameSingletons[GameSingletons::Options].Destroy();
        ForgetGraphicsSettings();
        g_AppContext.dataFolder = m_savedData;
    }
    static std::string Ini(const char* section, const char* key) {
        return IniFile::Find(QuobeIniPath(), section, key).value_or("");
    }

    writers::TempDir tmp;

private:
    PathString m_savedData;
};

}  // namespace devtest

#pragma once
// The front-end fixture with a scene and a match behind it: a catalog of as
// many teams as a test asks for, a gauntlet file, and pictures written with a
// colour each so that a test can tell which one a widget shows.
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/GameClock.h"
#include "base/TeamArtNames.h"
#include "frontend/MatchInfoUIScreen.h"
#include "geometry/models/ModelDatabase.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "tests/frontend/FrontEndFixture.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/SampleModels.h"

namespace fetest {

class ScreenSceneTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        dataDir = tmp.Path() / "Data";
        m_modelFolder = g_AppContext.modelFolder;
        g_AppContext.modelFolder = MakeDataPath(g_AppContext.dataFolder, "Models\\Mdlshd");
        g_GameSingletons[GameSingletons::ModelDatabase].Reset(new ModelDatabase);
        g_FixedClockEnabled = true;
        g_FixedClockMs = 1000;
        g_PreviousAppState = kAppStateMatchInfo;
        g_SelectedHomeTeam = 0;
        g_SelectedAwayTeam = 1;
        g_SelectedArena = 0;
        g_ContinueToNextMatch = false;
        g_MatchInfoArtNeedsPreload = true;
    }
    void TearDown() override {
        FrontEndTest::TearDown();
        g_GameSingletons[GameSingletons::Match].Destroy();
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
        g_GameSingletons[GameSingletons::ModelDatabase].Destroy();
        g_AppContext.modelFolder = m_modelFolder;
        g_FixedClockEnabled = false;
        g_PreviousAppState = 0;
        g_SetupReturnState = 0;
        g_ContinueToNextMatch = false;
        g_SelectedHomeTeam = 5;
        g_SelectedAwayTeam = 10;
        g_SelectedArena = 1;
    }

    // A catalog of n teams (the sample's two first, then copies), each team's
    // ladder row the given opponents; then the scene and the match.
    Sceneman& MakeScene(int teams = 2, std::vector<std::vector<int>> ladders = {{1}, {0}}) {
        writers::WriteSampleGameConfig(dataDir);
        std::vector<std::string> files = {"HOMERS.TEM", "AWAYS.TEM"};
        for (int i = 2; i < teams; ++i) {
            files.push_back("TEAM" + std::to_string(i) + ".TEM");
            writers::WriteTeamFile(dataDir, files.back(),
                                   writers::TeamFileFixture{"Team_" + std::to_string(i)});
        }
        files.resize(size_t(teams));
        writers::WriteTeamsCat(dataDir, files);
        ladders.resize(size_t(teams));
        for (auto& row : ladders)
            if (row.empty()) row = {0};  // a row without opponents ends the file
        writers::WriteGauntletCfg(dataDir, ladders);
        auto* scene = new Sceneman();
        g_GameSingletons[GameSingletons::Sceneman].Reset(scene);
        g_GameSingletons[GameSingletons::Match].Reset(new Match);
        return *scene;
    }
    // The scene with the sample arena read and catalog teams home and away loaded.
    Sceneman& MakeLoadedScene(int home = 0, int away = 1) {
        Sceneman& scene = MakeScene();
        writers::WriteSampleModels(dataDir);
        scene.InitSceneman("game.cfg");
        scene.LoadTeams(home, away);
        return scene;
    }
    // Every team's card, so that no team is skipped.
    void WriteCards(int teams, int missing = -1) {
        for (int team = 0; team < teams && team < kFrontEndTeams; ++team)
            if (team != missing) WriteArt(FrontEndTeamArt(TeamArt::Card, team), 4, 4, 0x010101);
    }
    // The colour of the first pixel of a widget's frame, or 0 for none.
    static uint32_t FrameColour(const Widget* w, int frame = 0) {
        if (!w || frame >= w->FramesAdded()) return 0;
        const DIBitmap* b = w->FrameAt(frame).bitmap;
        return b && !b->pixels.empty() ? b->pixels[0] : 0;
    }
    // Clicks a control as the screen's mouse routing reports a click.
    static void Click(Screen* s, int index) { s->OnCommand(514, index); }

    std::filesystem::path dataDir;

private:
    PathString m_modelFolder;
};

}  // namespace fetest

/*
 * Measures the cost of advancing a group of animation players by one tick. The set-up writes a
 * sample installation to a temporary folder, points the data and animation folders at it, loads
 * the assembly list and binds one player to each model owner. The timed loop calls only Update.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameText.h"
#include "app/core/PathString.h"
#include "geometry/anim/AnimLibrary.h"
#include "geometry/anim/AnimPlayer.h"
#include "geometry/models/ModComp.h"
#include "tests/support/QuietProcessHost.h"
#include "tools/writers/SampleInstall.h"
#include "tools/writers/SampleTexts.h"
#include "tools/writers/TempDir.h"

namespace {

struct Dromer : ModelOwner {
    explicit Dromer(int id) : m_id(id) {
        // The array does not carry its own length, so the count must be kept equal to it.
        components = std::make_unique<ModComp[]>(16);
        componentCount = 16;
    }
    int ModelOwnerId() const override { return m_id; }
    int m_id;
};

// One tick of ten dromers playing the sample installation's skating loop,
// each at its own place in the loop.
void BM_AnimPlayerUpdate10(benchmark::State& state) {
    writers::TempDir dir;
    writers::WriteSampleInstallation(dir.Path());
    InstallQuietProcessHost();
    g_AppContext.dataFolder = PathString((dir.Str() + "\\Data\\").c_str());
    g_AppContext.animFolder = PathString((dir.Str() + "\\Data\\AnimData").c_str());
    for (const auto& [id, text] : writers::SampleGameTexts()) g_GameTextMap[static_cast<int32_t>(id)] = text;
    // Declared before the owners and players, so it is destroyed after the players that were given
    // its assembly.
    AnimLibrary library;
    library.LoadAssemblies("animdata\\AnimAssm.txt");
    const AnimDB* skate = library.FindAssembly("AA_Skate_Std");
    std::vector<std::unique_ptr<Dromer>> dromers;
    std::vector<std::unique_ptr<AnimPlayer>> players;
    for (int i = 0; i < 10; ++i) {
        dromers.push_back(std::make_unique<Dromer>(i));
        players.push_back(std::make_unique<AnimPlayer>());
        players.back()->Bind(dromers.back().get());
        players.back()->Play(skate);
        // Player i starts 3 * i updates in, from 0 for the first to 27 for the last, so the
        // players do not all sit on the same frame.
        for (int t = 0; t < i * 3; ++t) players.back()->Update();
    }
    for (auto _ : state) {
        for (auto& p : players) benchmark::DoNotOptimize(p->Update());
    }
    g_GameSingletons.PortSlot(GameSingletons::ProcessPort).Destroy();
}
BENCHMARK(BM_AnimPlayerUpdate10);

}  // namespace

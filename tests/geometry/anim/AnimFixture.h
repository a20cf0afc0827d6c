/*
 * Gives animation tests a private world. While an AnimTest lives, its PortOverride puts a
 * TestAnimHost behind the host port, and SetUp points the global folders and two game texts at
 * test values that TearDown puts back. A test writes files into the temporary folder, loads them
 * through library, and reads what happened from the message log and the captured reports. The log
 * and the tick time are static, so they outlast a test and SetUp has to reset them.
 */
#pragma once
// An animation folder of files written by the test, a library, reporters that
// record instead of ending the process, and an owner whose components the
// player poses.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameText.h"
#include "app/core/PathString.h"
#include "geometry/anim/AnimLibrary.h"
#include "geometry/anim/AnimPlayer.h"
#include "geometry/models/ModComp.h"
#include "tests/support/PortOverride.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/AnimWriter.h"
#include "tools/writers/TempDir.h"

namespace animtest {

using testsupport::ReporterCapture;

// Symbols the assembly reader looks trigger keywords up in.
class FakeSymbols : public AnimSymbolSource {
public:
    void LoadPlanSymbols() override {}
    // An unknown name gives -1, which the line parser stores as the trigger's value.
    int32_t LookupSymbol(const char* name) const override {
        static const std::map<std::string, int32_t> symbols = {
            {"id_MSG_Hit", 1}, {"id_MSG_Goal", 3}, {"id_MSG_HandOver", 97}};
        auto it = symbols.find(name);
        return it == symbols.end() ? -1 : it->second;
    }
};

class Owner : public ModelOwner {
public:
    // count must not be negative and has to fit in int16_t: the cast to size_t would turn -1 into
    // a huge array size.
    explicit Owner(int count, int id = 2) : m_id(id) {
        components = std::make_unique<ModComp[]>(static_cast<size_t>(count));
        componentCount = static_cast<int16_t>(count);
    }
    int ModelOwnerId() const override { return m_id; }

private:
    int m_id;
};

// The defaulted comparison covers the four fields, so a test can compare whole logs at once.
struct Posted {
    int target, message, value, sender;
    bool operator==(const Posted&) const = default;
};

// Records the messages posted, runs the clock the test sets and reads
// trigger keywords with the fake symbols unless told to use the stand-in.
class TestAnimHost : public InertAnimHost {
public:
    void PostMessage(int t, int m, int v, int s) override { Log().push_back({t, m, v, s}); }
    float TickTime() override { return TickTimeValue(); }
    // The reciprocal of the tick time, which a test must therefore not set to 0.
    float PreviousTickRate() override { return 1.0f / TickTimeValue(); }
    // Each call hands a new source to the caller; null means that the host offers none.
    std::unique_ptr<AnimSymbolSource> MakeSymbolSource() override {
        return fakeSymbols ? std::make_unique<FakeSymbols>() : nullptr;
    }

    // Static so that a test can reach the log without holding the host, which PortOverride keeps.
    static std::vector<Posted>& Log() {
        static std::vector<Posted> log;
        return log;
    }
    static float& TickTimeValue() {
        static float t = 1.0f / 30.0f;
        return t;
    }
    bool fakeSymbols = true;
};

class AnimTest : public ::testing::Test {
protected:
    // Saves the globals before changing them. A derived SetUp has to call this one, or TearDown
    // would restore empty values.
    void SetUp() override {
        m_folder = g_AppContext.animFolder;
        m_data = g_AppContext.dataFolder;
        g_AppContext.animFolder = PathString((tmp.Str() + "\\AnimData").c_str());
        g_AppContext.dataFolder = PathString((tmp.Str() + "\\").c_str());
        m_texts = g_GameTextMap;
        // Prefixes that mark assembly names and trigger symbols; AssemblyLineTest hands the same
        // two to its table directly.
        g_GameTextMap[32] = "AA_";
        g_GameTextMap[66] = "id_MSG_";
        Log().clear();
        TickTimeValue() = 1.0f / 30.0f;
    }
    void TearDown() override {
        g_GameTextMap = m_texts;
        g_AppContext.animFolder = m_folder;
        g_AppContext.dataFolder = m_data;
    }

    static std::vector<Posted>& Log() { return TestAnimHost::Log(); }
    static float& TickTimeValue() { return TestAnimHost::TickTimeValue(); }

    // The file name and the name inside the animation are separate, so they may differ.
    void WriteAnimation(const std::string& file, const writers::WbaAnimation& a) {
        const auto bytes = writers::WbaFileBytes(a);
        writers::WriteFileBytes(tmp.Path() / "AnimData" / (file + ".wba"), bytes.data(), bytes.size());
    }
    void WriteAssemblies(const std::vector<writers::AssmAssembly>& list) {
        writers::WriteFileText(tmp.Path() / "AnimData" / "AnimAssm.txt", writers::AssemblyFileText(list));
    }
    // Spelt in another case than WriteAssemblies uses, so loading also depends on a path lookup
    // that ignores case.
    void LoadAssemblies() { library.LoadAssemblies("animdata\\ANIMASSM.TXT"); }

    // Members are destroyed in reverse order: the library goes first, while the reporters, the
    // host and the folder still exist.
    writers::TempDir tmp;
    PortOverride<AnimHost, TestAnimHost> host{GameSingletons::AnimHostPort};
    ReporterCapture reporters;
    AnimLibrary library;

private:
    PathString m_folder, m_data;
    std::unordered_map<int32_t, std::string> m_texts;
};

// frames positions along x, one per frame, on a track of type 1.
inline writers::WbaTrack Positions(int frames, float step = 1.0f) {
    writers::WbaTrack t;
    t.type = 1;
    for (int f = 0; f < frames; ++f) t.positions.push_back({step * static_cast<float>(f), 0.0f, 0.0f});
    return t;
}

// lastFrame is an index, one less than the count: 91 frames end at 90.
inline writers::WbaAnimation Animation(const std::string& name, int frames,
                                       std::vector<writers::WbaTrack> tracks) {
    writers::WbaAnimation a;
    a.name = name;
    a.frameCount = static_cast<int16_t>(frames);
    a.lastFrame = static_cast<int16_t>(frames - 1);
    a.tracks = std::move(tracks);
    return a;
}

}  // namespace animtest

// The autopilot in a running match of the sample installation: the human's
// dromer is handed to the AI plan and back.
#include <gtest/gtest.h>

#include <string>

#include "app/core/AppContext.h"
#include "app/shell/GameSystems.h"
#include "scene/FreeCamera.h"
#include "scene/Sceneman.h"
#include "tests/app/shell/GameSystemsFixture.h"

namespace {

std::string PlanOf(EngineObject* object) {
    const PlanRuntime* plan = object ? object->GetPlanRuntime() : nullptr;
    if (!plan) return "";
    const auto& names = object->GetPlanNames();
    const size_t i = static_cast<size_t>(plan->planIndex);
    return i < names.size() ? names[i] : "";
}

class AutoPlay : public shelltest::GameSystemsTest {
protected:
    void TearDown() override {
        ResetControlSwitches();
        GameSystemsTest::TearDown();
    }
    shelltest::GameSystemsFolder folder;
};

TEST_F(AutoPlay, TheHumansDromerGoesToTheAiPlanAndBack) {
    ASSERT_TRUE(StartGameSystems());
    Sceneman* scene = TheSceneman();
    g_AppContext.appState = kAppStateMatch;
    EngineObject* human = scene->GetObject(0);
    ASSERT_EQ(PlanOf(human), "Human");
    SetAutopilot(true);
    EXPECT_EQ(PlanOf(human), "Defense");
    SetAutopilot(true);  // no change: nothing happens
    EXPECT_EQ(PlanOf(human), "Defense");
    SetAutopilot(false);
    EXPECT_EQ(PlanOf(human), "Human");
    // The free camera alone leaves the dromers as they are.
    SetFreeCamera(true);
    EXPECT_EQ(PlanOf(human), "Human");
    EXPECT_TRUE(AutopilotOrFreeCamera());
}

TEST_F(AutoPlay, OutsideARunningMatchOnlyTheFlagIsSet) {
    ASSERT_TRUE(StartGameSystems());
    g_AppContext.appState = kAppStateStartMatch;
    SetAutopilot(true);
    EXPECT_EQ(PlanOf(TheSceneman()->GetObject(0)), "Human");
    EXPECT_TRUE(AutoPlayActive());
}

}  // namespace

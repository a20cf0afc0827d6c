// Action 118 on a match with both teams loaded: the owner's substitute row
// comes in for it, and as a decision it asks whether a row may come in.
#include <gtest/gtest.h>

#include <utility>

#include "plans/PlanCall.h"
#include "plans/PlanRegistry.h"
#include "plans/PlanTables.h"
#include "scene/PlayerObject.h"
#include "scene/Substitutions.h"
#include "tests/scene/SceneFixture.h"

using namespace scenetest;

namespace {

constexpr int kHealth = 15;

class SubstitutionAction : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        FillPlanTables();
    }

    // Action 118 with `extra` operands after its number, as a message from
    // the owner fires; the choice it leaves when called as a decision.
    static int16_t Run(EngineObject& owner, int extra, uint32_t value, bool asDecision) {
        PlanInstruction in;
        for (int i = 0; i <= extra; ++i) {
            PlanOperand operand;
            operand.kind = PlanOperand::Value;
            operand.value = i == 0 ? 118 : 1;
            in.operands.push_back(std::move(operand));
        }
        in.count = static_cast<uint16_t>(in.operands.size());
        MsgInteractor m;
        m.owner = &owner;
        m.messageId = 1;
        int16_t path = -1, choice = -7;
        PlanCall call(&m, in, &path, asDecision ? &choice : nullptr, value);
        FindActionFunction(118)(call);
        return choice;
    }
};

TEST_F(SubstitutionAction, TheSubstituteRowComesInForTheOwner) {
    Sceneman& scene = MakeMatch();
    TeamRecord& home = *scene.GetHomeTeam();
    auto* dromer = dynamic_cast<PlayerObject*>(scene.GetObject(0));
    ASSERT_NE(dromer, nullptr);
    // Without a substitute row nothing happens.
    Run(*dromer, 1, 0, false);
    EXPECT_EQ(home.firstPlayingRow, 0);
    dromer->stateValues[PlayerObject::kSubstituteRow] = 2;
    // Any other count is the decision form: it substitutes nobody.
    Run(*dromer, 0, 2, false);
    EXPECT_EQ(home.firstPlayingRow, 0);
    Run(*dromer, 1, 0, false);
    EXPECT_EQ(home.firstPlayingRow, 2);
}

TEST_F(SubstitutionAction, AsADecisionItAsksWhetherTheRowMayComeIn) {
    Sceneman& scene = MakeMatch();
    TeamRecord& away = *scene.GetAwayTeam();
    for (int row = 0; row < 4; ++row) away.ratings[row][kHealth] = 50.0f;
    away.ratings[3][kHealth] = 0.0f;
    EngineObject& owner = *scene.GetObject(1);
    struct Case {
        uint32_t row;
        int16_t choice;
    };
    for (const Case& c : {Case{2, 1}, Case{3, 0}, Case{0, 0}, Case{9, 0}, Case{0xFFFFFFFF, 0}})
        EXPECT_EQ(Run(owner, 0, c.row, true), c.choice) << c.row;
    EXPECT_EQ(Run(owner, 2, 2, true), 1);
    EXPECT_EQ(away.firstPlayingRow, 0);
}

}  // namespace

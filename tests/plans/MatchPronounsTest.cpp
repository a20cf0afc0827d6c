// The pronouns that read the match as it stands: the human dromer's focus,
// the rok's holder and carrier, and the main camera's targets.
#include "plans/PlanTables.h"
#include "scene/ArenaObjects.h"
#include "scene/CameraObject.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"
#include "tests/plans/PlanFixture.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/TempDir.h"

using namespace plantest;

namespace {

class MatchPronouns : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        writers::WriteSampleGameConfig(tmp.Path());
        savedDataFolder = g_AppContext.dataFolder;
        g_AppContext.dataFolder = PathString((tmp.Path().string() + "/").c_str());
        scene = new Sceneman;
        g_GameSingletons[GameSingletons::Sceneman].Reset(scene);
        auto rokObject = std::make_unique<RokObject>(6, nullptr);
        rok = rokObject.get();
        scene->RegisterObject(6, std::move(rokObject));
        auto cameraObject = std::make_unique<CameraObject>(9, nullptr);
        camera = cameraObject.get();
        scene->RegisterObject(9, std::move(cameraObject));
        auto dromer = std::make_unique<PlayerObject>(1, nullptr);
        human = dromer.get();
        scene->RegisterObject(1, std::move(dromer));
        scene->humanDromer = human;
        // Dromer 1's first bubble, with the attach point that holds the rok.
        holdingBubble.id = 3;
        holdingBubble.attach = std::make_unique<BubbleAttach>();
        holdingBubble.attach->ownerWord = 1;
        scene->RegisterColObj(3, &holdingBubble);
    }
    void TearDown() override {
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
        g_AppContext.dataFolder = savedDataFolder;
        PlanTest::TearDown();
    }

    int32_t Read(int pronoun, int ownerId = 2) {
        PlanOwner reader(ownerId);
        return GlobalValueTable[pronoun](&reader, nullptr);
    }

    writers::TempDir tmp;
    PathString savedDataFolder;
    Sceneman* scene = nullptr;
    RokObject* rok = nullptr;
    CameraObject* camera = nullptr;
    PlayerObject* human = nullptr;
    BoundBubble holdingBubble;
};

TEST_F(MatchPronouns, FollowTheRokAsItIsHeldAndCarried) {
    struct Case {
        int pronoun, owner;
        int32_t free, held;
    };
    const Case cases[] = {
        {18, 2, -1, 1},   // the holder
        {19, 2, -1, 3},   // the bubble the rok hangs on
        {24, 2, -1, 9},   // an opponent holds it: dromer 3's first bubble
        {24, 3, -1, -1},  // the owner's own side holds it
    };
    for (const Case& c : cases) {
        rok->GetMotion()->attachment = nullptr;
        EXPECT_EQ(Read(c.pronoun, c.owner), c.free) << "pronoun " << c.pronoun << " free";
        rok->GetMotion()->attachment = holdingBubble.attach.get();
        EXPECT_EQ(Read(c.pronoun, c.owner), c.held) << "pronoun " << c.pronoun << " held";
    }
    // A holder of 6 or more does not hold it.
    holdingBubble.attach->ownerWord = 8;
    EXPECT_EQ(Read(18), -1);
    EXPECT_EQ(Read(24), -1);
    EXPECT_EQ(Read(19), 3);

    rok->holderRecord[0] = 3;
    EXPECT_EQ(Read(21), 3);
    EXPECT_EQ(Read(22), 3);
}

TEST_F(MatchPronouns, ReadTheMainCameraAndTheHumanDromersFocus) {
    EXPECT_EQ(Read(30), 0);  // no look-at object
    EXPECT_EQ(Read(37), 0);  // no tracked object
    EXPECT_EQ(Read(38), 1);  // the partner of -1
    camera->lookAtId = 6;
    camera->trackedId = 2;
    EXPECT_EQ(Read(30), 6);
    EXPECT_EQ(Read(37), 2);
    EXPECT_EQ(Read(38), 0);
    EXPECT_EQ(Read(16), -1);
    human->focusId = 7;
    EXPECT_EQ(Read(16), 7);
}

}  // namespace

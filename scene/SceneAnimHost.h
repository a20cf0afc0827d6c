#pragma once
// The scene as the animation player's host: root offsets, messages to
// objects, the match clock and the dromers that report every loop.
#include "geometry/anim/AnimPlayer.h"

class SceneAnimHost : public InertAnimHost {
public:
    void CommitRootOffset(ModelOwner* owner) override;
    void PostMessage(int targetId, int message, int value, int senderId) override;
    float TickTime() override;
    float PreviousTickRate() override;
    bool NotifiesEveryLoop(ModelOwner* owner) override;
};

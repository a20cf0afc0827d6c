#pragma once
// Plays one assembly at a time on an object's model: poses the components
// frame by frame, blends into new segments, fires triggers and tells an
// object when the assembly ends.
#include <cstdint>
#include <memory>

#include "geometry/SlerpSegment.h"
#include "geometry/Vec3.h"
#include "geometry/anim/AnimLibrary.h"

class ModelOwner;

constexpr int kMaxAnimTracks = 20;
constexpr int32_t kAnimEndMessage = 40;

// What the animations need of the scene and the plans.
class AnimHost {
public:
    virtual ~AnimHost() = default;
    // Moves the owner by the offset its animation left in the root component.
    virtual void CommitRootOffset(ModelOwner* owner) = 0;
    // senderId -1 posts without a sender.
    virtual void PostMessage(int targetId, int message, int value, int senderId) = 0;
    virtual float TickTime() = 0;
    virtual float PreviousTickRate() = 0;
    // True for a dromer whose looping animation reports every pass.
    virtual bool NotifiesEveryLoop(ModelOwner* owner) = 0;
    // The parser an assembly file is read with; null gives the stand-in.
    virtual std::unique_ptr<AnimSymbolSource> MakeSymbolSource() = 0;
};

// No scene: the clock runs at 30 Hz, no message is posted, and the assembly
// file is read with the stand-in symbols.
class InertAnimHost : public AnimHost {
public:
    void CommitRootOffset(ModelOwner*) override {}
    void PostMessage(int, int, int, int) override {}
    float TickTime() override { return 1.0f / 30.0f; }
    float PreviousTickRate() override { return 30.0f; }
    bool NotifiesEveryLoop(ModelOwner*) override { return false; }
    std::unique_ptr<AnimSymbolSource> MakeSymbolSource() override { return nullptr; }
};

AnimHost& TheAnimHost();

enum AnimState : int32_t { kAnimIdle = 0, kAnimPlaying = 1, kAnimHeld = 2, kAnimSingleStep = 3 };

struct AnimNotify {
    int32_t target = 0;
    int32_t message = 0;
    int32_t value = 0;
};

class AnimBinding {
public:
    virtual ~AnimBinding() = default;
    virtual bool Update() = 0;
    virtual bool Stop() = 0;
    virtual void Play(const AnimDB* assembly, float blendFactor) = 0;
    virtual void PlayAt(const AnimDB* assembly, float blendFactor, int mode) = 0;
    virtual bool Start(const AnimDB* assembly, float blendFactor, int mode, const AnimSync* startAt) = 0;
    virtual void Play(const AnimDB* assembly) = 0;
    virtual bool SetTriggerNotify(int index, int targetId, int message, int value) = 0;
    virtual int32_t SetDirection(int32_t direction) = 0;
    virtual bool SetState(int32_t state) = 0;
    virtual float GetSpeed() const = 0;
    virtual void SetSpeed(float factor) = 0;
    virtual int32_t GetState() const = 0;
    virtual void SetSegmentDuration(int index, float seconds) = 0;
    virtual void StepFrame(bool advance) = 0;

    ModelOwner* owner = nullptr;
    const AnimDB* assembly = nullptr;
    const AnimSegment* segment = nullptr;
    const AnimClipSet* animation = nullptr;
    int16_t segmentIndex = -1;
    AnimNotify triggerNotify[kMaxTriggers] = {};
    int16_t triggerIndex = 0;
    int16_t triggerFrame = 0;
    const AnimTrigger* pendingTrigger = nullptr;
    bool blending = false;
    int32_t direction = 1;
    int32_t state = kAnimIdle;
    int16_t remainingLoops = 0;
    AnimNotify endNotify;
    int32_t frame = 0;
    float framePosition = 0.0f;
    float frameStep = 0.0f;
    int32_t endFrame = 0;
    float speedFactor = 1.0f;
    bool firstPose = false;
    float blendTime = 0.0f;
    float blendInverse = 0.0f;
    float blendElapsed = 0.0f;
    Vec3 rootStart;
    Vec3 rootChange;
};

class AnimPlayer : public AnimBinding {
public:
    bool Update() override;
    bool Stop() override;
    void Play(const AnimDB* assembly, float blendFactor) override { PlayAt(assembly, blendFactor, -1); }
    void PlayAt(const AnimDB* assembly, float blendFactor, int mode) override {
        Start(assembly, blendFactor, mode, nullptr);
    }
    bool Start(const AnimDB* assembly, float blendFactor, int mode, const AnimSync* startAt) override;
    void Play(const AnimDB* assembly) override { PlayAt(assembly, -1.0f, -1); }
    bool SetTriggerNotify(int index, int targetId, int message, int value) override;
    int32_t SetDirection(int32_t direction) override;
    bool SetState(int32_t state) override;
    float GetSpeed() const override { return speedFactor; }
    void SetSpeed(float factor) override;
    int32_t GetState() const override { return state; }
    void SetSegmentDuration(int index, float seconds) override;
    void StepFrame(bool advance) override;

    void Bind(ModelOwner* object) { owner = object; }
    void SetNotify(int targetId, int message, int value) { endNotify = {targetId, message, value}; }

    bool StartSegment(int index, float blendFactor, int startFrame);
    bool BlendIn(float factor);
    bool BlendStep(float dt);
    bool ReachedStop();
    bool StartPending(const AnimSync* startAt);

    SlerpSegment blendSegments[kMaxAnimTracks];
    const AnimDB* deferredAssembly = nullptr;
    float deferredBlendFactor = 0.0f;
    int16_t deferredFlag = 0;

private:
    // A segment can play when its animation loaded and fits the owner's model.
    bool Playable(const AnimSegment& s) const;
    void NextSegment();
    void RestartSegment();
    void ArmTrigger();
    void Post(const AnimNotify& notify, int senderId);
    int OwnerId() const;
};

/*
 * Plays one assembly at a time on an owner's components, one Update a tick. Start picks the
 * assembly, StartSegment sets a segment's frame range and step, and BlendIn prepares the turn from
 * the present pose. Update runs BlendStep until that turn is done and StepFrame afterwards, while
 * ReachedStop decides when the segment loops or gives way to the next. A request made in mode 1
 * during play waits for a matching hand-over trigger or the end of the assembly.
 */
#include "geometry/anim/AnimPlayer.h"

#include <cmath>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "geometry/Quaternion.h"
#include "geometry/TransformObject.h"
#include "geometry/models/ModComp.h"

AnimHost& TheAnimHost() {
    return GamePort<AnimHost, InertAnimHost>(GameSingletons::AnimHostPort);
}

namespace {

constexpr float kMaxBlendTime = 0.35f;

float TickTime() {
    return TheAnimHost().TickTime();
}
float PreviousTickRate() {
    return TheAnimHost().PreviousTickRate();
}

Vec3 PivotScale(const ModComp& c) {
    return c.desc ? c.desc->pivotScale : Vec3{1.0f, 1.0f, 1.0f};
}

Vec3 LocalTranslation(ModComp& c) {
    const float* m = c.local.GetMatrix();
    return {m[3], m[7], m[11]};
}

// The blends' target poses: one scratch transform shared by every player.
TransformObject& BlendScratch() {
    static TransformObject scratch;
    return scratch;
}

}  // namespace

int AnimPlayer::OwnerId() const {
    return owner ? owner->ModelOwnerId() : -1;
}

void AnimPlayer::Post(const AnimNotify& notify, int senderId) {
    // An unknown trigger symbol leaves -1, which names no message.
    if (notify.message < 0) return;
    TheAnimHost().PostMessage(notify.target, notify.message, notify.value, senderId);
}

bool AnimPlayer::Playable(const AnimSegment& s) const {
    const int components = owner ? owner->componentCount : 0;
    const bool loaded = s.animation != nullptr;
    // Both limits guard indexing by track number, into blendSegments and into the owner's
    // components. Without an owner the component count is 0, so an animation with tracks is
    // refused.
    if (loaded && s.animation->trackCount <= kMaxAnimTracks && s.animation->trackCount <= components)
        return true;
    if (!s.skipReported) {
        s.skipReported = true;
        if (!loaded) {
            g_AppContext.ReportMessage("Assembly %s: animation %s is missing; its segment is skipped.",
                                       assembly->name, s.animationName);
        } else {
            g_AppContext.ReportMessage(
                "Assembly %s: animation %s has %d tracks for a model of %d components; its segment is "
                "skipped.",
                assembly->name, s.animationName, s.animation->trackCount, components);
        }
    }
    return false;
}

// Mode 1 files a request for later; other modes act at once and drop a waiting request. Naming the
// assembly already under way does not rewind it. A fresh start refills triggerNotify and a
// successful one refills endNotify, so SetTriggerNotify and SetNotify must follow Start to last.
bool AnimPlayer::Start(const AnimDB* a, float blendFactor, int mode, const AnimSync* startAt) {
    if (mode == 1) {
        deferredAssembly = a;
        deferredBlendFactor = blendFactor;
        deferredFlag = 1;
        if (state == kAnimPlaying) return true;
        return StartPending(nullptr);
    }
    deferredFlag = 0;
    deferredAssembly = nullptr;
    if (!a || !owner) return false;
    if (state == kAnimPlaying && a != assembly) TheAnimHost().CommitRootOffset(owner);
    if (a != assembly || state == kAnimIdle) {
        segmentIndex = -1;
        speedFactor = 1.0f;
        assembly = a;
        segment = nullptr;
        animation = nullptr;
        triggerIndex = 0;
        for (int i = 0; i < kMaxTriggers; ++i) {
            const AnimTrigger* t = i < a->triggerCount ? a->triggers[i].get() : nullptr;
            triggerNotify[i] = {OwnerId(), t ? t->value : kNoTriggerMessage, 0};
        }
        const int first = startAt ? startAt->segment : 0;
        const int startFrame = startAt ? startAt->frame : -1;
        if (!StartSegment(first, blendFactor, startFrame)) {
            assembly = nullptr;
            state = kAnimIdle;
            return false;
        }
    }
    state = kAnimPlaying;
    endNotify = {OwnerId(), kAnimEndMessage, 0};
    return true;
}

// Skips forward to a playable segment, dropping a start frame meant for a skipped one. Returns
// false, with the segment fields untouched, at the end of the assembly or at an empty slot.
bool AnimPlayer::StartSegment(int index, float blendFactor, int startFrame) {
    // A segment that cannot play is passed over for the next one.
    for (;;) {
        if (!assembly || index < 0 || index >= assembly->segmentCount || !assembly->segments[index])
            return false;
        if (Playable(*assembly->segments[index])) break;
        ++index;
        startFrame = -1;
    }
    segmentIndex = static_cast<int16_t>(index);
    segment = assembly->segments[index].get();
    animation = segment->animation;
    firstPose = true;
    const float tick = TickTime();
    const bool backward = segment->endFrame < segment->startFrame;
    // With a loop count of -2, slowFps serves as the length of the pass in seconds: frames 0 to 30
    // with 2.0 and a tick of 1/30 give 0.5 frames a tick. The difference carries its own sign, so
    // only the other branch negates for backward play.
    if (segment->loopCount == -2) {
        frameStep = segment->slowFps != 0.0f ? static_cast<float>(segment->endFrame - segment->startFrame) *
                                                   tick / segment->slowFps
                                             : 0.0f;
    } else {
        frameStep = tick * segment->standardFps * speedFactor;
        if (backward) frameStep = -frameStep;
    }
    direction = backward ? 2 : 1;
    const int start = startFrame < 0 ? segment->startFrame : startFrame;
    frame = start;
    framePosition = static_cast<float>(start);
    endFrame = segment->endFrame;
    if (segment->loopCount > 0) remainingLoops = segment->loopCount;
    ArmTrigger();
    blending = BlendIn(blendFactor);
    return true;
}

// Takes the segment's first trigger in list order. StepFrame later looks only at the next entry,
// so a segment's triggers must stand together in the order they are to fire.
void AnimPlayer::ArmTrigger() {
    pendingTrigger = nullptr;
    for (int i = 0; i < assembly->triggerCount; ++i) {
        const AnimTrigger* t = assembly->triggers[i].get();
        if (t && t->segment == segmentIndex) {
            pendingTrigger = t;
            triggerIndex = static_cast<int16_t>(i);
            triggerFrame = t->frame;
            return;
        }
    }
}

// A factor of 0 means no blend and a negative one takes the segment's fastFps instead. The turn
// ends at the pose of the current frame, so frame must be set first.
bool AnimPlayer::BlendIn(float factor) {
    if (factor == 0.0f || (factor < 0.0f && segment->fastFps == 0.0f)) return false;
    ModComp* comps = owner->components.get();
    TransformObject& scratch = BlendScratch();
    float sum = 0.0f;
    int count = 0;
    for (int i = animation->trackCount - 1; i >= 0; --i) {
        const AnimClip& track = animation->tracks[i];
        // Such a track gets no blend segment, so BlendStep must skip it by the same test.
        if (track.type == 1) continue;
        // A track without rotations keeps the component's own.
        const float* own = comps[i].local.GetMatrix();
        float* target = scratch.GetMatrix();
        scratch.NoteWritten();
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) target[r * 4 + c] = own[r * 4 + c];
        }
        track.SetPose(target, static_cast<int16_t>(frame));
        InitSlerpSeg(&blendSegments[i], &comps[i].local, &scratch);
        sum += blendSegments[i].angle;
        ++count;
    }
    // Nothing to turn: a blend would average over no tracks.
    if (count == 0) return false;
    if (factor < 0.0f) factor = segment->fastFps;
    blendElapsed = 0.0f;
    blendTime = sum / static_cast<float>(count) * factor;
    ModComp& root = comps[0];
    const Vec3 scale = PivotScale(root);
    // A pending scale is applied now and its flag cleared, so that it is not applied twice and
    // rootStart is in the same units as the scaled target below.
    if (root.flags & kModCompPivotScalePending) {
        const Vec3 t = LocalTranslation(root);
        root.local.SetTranslation(t.x * scale.x, t.y * scale.y, t.z * scale.z);
        root.ClearFlags(kModCompPivotScalePending);
    }
    rootStart = LocalTranslation(root);
    Vec3 first = rootStart;
    const AnimClip& track0 = animation->tracks[0];
    if (track0.positionCount > 0) {
        first = {track0.positions[0].x * scale.x, track0.positions[0].y * scale.y,
                 track0.positions[0].z * scale.z};
    }
    rootChange = {first.x - rootStart.x, first.y - rootStart.y, first.z - rootStart.z};
    const double largest = std::fmax(std::fabs(static_cast<double>(rootChange.x)),
                                     std::fmax(std::fabs(static_cast<double>(rootChange.y)),
                                               std::fabs(static_cast<double>(rootChange.z))));
    // The larger of turn and root move sets the time: an average angle of 0.5 with factor 0.4
    // gives 0.2, a root change of 2 raises it to 0.8, and the cap cuts it to 0.35.
    if (static_cast<double>(factor) * largest > static_cast<double>(blendTime)) {
        blendTime = static_cast<float>(static_cast<double>(factor) * largest);
    }
    if (blendTime > kMaxBlendTime) blendTime = kMaxBlendTime;
    blendInverse = blendTime > 0.0f ? 1.0f / blendTime : 0.0f;
    return true;
}

// Returns false on the step that ends the blend. With a blend time of 0.25 and ticks of 1/30, the
// seventh step has t near 0.93 and the eighth is clamped to 1.
bool AnimPlayer::BlendStep(float dt) {
    blendElapsed += dt;
    bool finished = false;
    float t;
    if (blendElapsed > blendTime) {
        t = 1.0f;
        finished = true;
    } else {
        t = blendElapsed * blendInverse;
    }
    ModComp* comps = owner->components.get();
    for (int i = 0; i < animation->trackCount; ++i) {
        if (animation->tracks[i].type == 1) continue;
        if (blendSegments[i].Evaluate(t)) MatrixFromQuat(&blendSegments[i].current, &comps[i].local);
    }
    comps[0].local.SetTranslation(rootStart.x + t * rootChange.x, rootStart.y + t * rootChange.y,
                                  rootStart.z + t * rootChange.z);
    return !finished;
}

bool AnimPlayer::Update() {
    if (!assembly) return false;
    if (state != kAnimPlaying && state != kAnimSingleStep) return true;
    if (!segment) return true;
    if (blending) {
        if (!BlendStep(TickTime())) blending = false;
        if (state == kAnimSingleStep) state = kAnimHeld;
        return true;
    }
    if (!ReachedStop()) {
        StepFrame(true);
        return true;
    }
    StepFrame(false);
    // A hand-over in that step may have started another assembly.
    if (!segment || blending || firstPose) return true;
    // A positive count is the number of passes: 3 drops to 2 and 1 with a restart each, then to 0
    // and on. Zero repeats without end; a negative count plays once.
    if (segment->loopCount > 0) {
        --remainingLoops;
        if (remainingLoops > 0) {
            RestartSegment();
        } else {
            NextSegment();
        }
    } else if (segment->loopCount < 0) {
        NextSegment();
    } else {
        RestartSegment();
    }
    return true;
}

// The end notice goes out before StartPending because a successful Start overwrites endNotify. The
// state is idle by then, so a request for this same assembly also begins afresh.
void AnimPlayer::NextSegment() {
    TheAnimHost().CommitRootOffset(owner);
    ++segmentIndex;
    if (StartSegment(segmentIndex, -1.0f, -1)) return;
    state = kAnimIdle;
    Post(endNotify, -1);
    StartPending(nullptr);
}

// Triggers are armed again only in an endless segment; in a counted one each fires at most once
// over all passes.
void AnimPlayer::RestartSegment() {
    frame = segment->startFrame;
    framePosition = static_cast<float>(segment->startFrame);
    endFrame = segment->endFrame;
    if (segment->loopCount != 0) return;
    ArmTrigger();
    if (TheAnimHost().NotifiesEveryLoop(owner)) Post(endNotify, -1);
}

// Pulls an overshooting frame back so that the exact stop or trigger frame is posed. Going forward
// with a trigger at 6 and the frame at 7, it returns to 6 and StepFrame fires there; the result is
// true only if the segment also ends at 6.
bool AnimPlayer::ReachedStop() {
    if (direction == 1) {
        if (pendingTrigger && frame >= triggerFrame) {
            frame = triggerFrame;
            framePosition = static_cast<float>(triggerFrame);
            return triggerFrame == endFrame;
        }
        if (frame >= endFrame) {
            frame = endFrame;
            framePosition = static_cast<float>(endFrame);
            return true;
        }
        return false;
    }
    if (direction == 2) {
        if (frame <= endFrame) {
            frame = endFrame;
            framePosition = static_cast<float>(endFrame);
            return true;
        }
    }
    return false;
}

// Poses the current frame, fires at most one trigger, then advances. The new frame may lie past
// the end until ReachedStop corrects it.
void AnimPlayer::StepFrame(bool advance) {
    // The step counts frames per tick and is rescaled when the tick changes: 0.5 with a tick of
    // 1/15 and a previous rate of 30 becomes 1.0.
    frameStep = frameStep * TickTime() * PreviousTickRate();
    ModComp* comps = owner->components.get();
    const int16_t f = static_cast<int16_t>(frame);
    for (int i = 0; i < animation->trackCount; ++i) {
        TransformObject& local = comps[i].local;
        // The same pose again leaves the composed transforms as they are.
        const TransformObject::KeepVersionIfSame keep(local);
        const AnimClip& track = animation->tracks[i];
        if (firstPose ? track.SetPose(local.matrix, f) : track.UpdatePose(local.matrix, f))
            comps[i].SetFlags(kModCompPivotScalePending);
        local.NoteWritten();
    }
    firstPose = false;
    if (pendingTrigger && (frameStep >= 0.0f ? frame >= triggerFrame : frame <= triggerFrame)) {
        const AnimTrigger* fired = pendingTrigger;
        AnimNotify notify = triggerNotify[triggerIndex];
        if (notify.message == kHandOverMessage) {
            // A hand-over counts only if the waiting request is for the assembly this trigger
            // names. Otherwise the message becomes kNoTriggerMessage, so 97 itself is not posted.
            if (deferredFlag && fired->sync && fired->sync->target == deferredAssembly) {
                StartPending(fired->sync.get());
                return;
            }
            notify.message = kNoTriggerMessage;
        }
        const int next = triggerIndex + 1;
        const AnimTrigger* following =
            next < assembly->triggerCount ? assembly->triggers[next].get() : nullptr;
        if (following && following->segment == segmentIndex) {
            pendingTrigger = following;
            triggerIndex = static_cast<int16_t>(next);
            triggerFrame = following->frame;
        } else {
            pendingTrigger = nullptr;
        }
        // An endless segment posts no ordinary trigger messages; there only a hand-over has an
        // effect.
        if (notify.message != kNoTriggerMessage && segment->loopCount != 0) Post(notify, OwnerId());
    }
    if (advance) {
        if (state == kAnimSingleStep) {
            framePosition += direction == 1 ? 1.0f : -1.0f;
            state = kAnimHeld;
        } else {
            framePosition += frameStep;
        }
        // The fraction stays in framePosition: at 0.5 a tick, positions 3.0, 3.5 and 4.0 show
        // frames 3, 3 and 4.
        frame = static_cast<int32_t>(framePosition);
    }
}

bool AnimPlayer::StartPending(const AnimSync* startAt) {
    if (!deferredFlag) return false;
    deferredFlag = 0;
    return Start(deferredAssembly, deferredBlendFactor, 0, startAt);
}

bool AnimPlayer::Stop() {
    if (assembly) {
        state = kAnimIdle;
        assembly = nullptr;
    }
    return true;
}

bool AnimPlayer::SetTriggerNotify(int index, int targetId, int message, int value) {
    if (assembly && index >= 0 && index < kMaxTriggers) triggerNotify[index] = {targetId, message, value};
    return true;
}

// Affects the stop test and single steps; frameStep keeps its sign until it is recomputed, as
// SetSpeed does.
int32_t AnimPlayer::SetDirection(int32_t d) {
    const int32_t previous = direction;
    direction = d;
    return previous;
}

// An idle player first starts its current assembly again, which fails if it has none.
bool AnimPlayer::SetState(int32_t s) {
    if (state == kAnimIdle) {
        const AnimDB* current = assembly;
        if (!Start(current, -1.0f, -1, nullptr)) return false;
    }
    state = s;
    return true;
}

// The factor also applies to later segments of the assembly, until a fresh start resets it to 1.
// At 15 frames a second, factor 2 and a tick of 1/30 give one frame a tick.
void AnimPlayer::SetSpeed(float factor) {
    if (!assembly || !segment || state == kAnimIdle) return;
    speedFactor = factor;
    frameStep = factor * segment->standardFps * TickTime();
    if (direction == 2) frameStep = -frameStep;
}

// Frames 40 to 10 over 2 seconds with a tick of 1/30 give -0.5 a tick, the sign coming from the
// frame order. The step survives restarts but not the next segment.
void AnimPlayer::SetSegmentDuration(int index, float seconds) {
    if (!segment || index != segmentIndex || seconds == 0.0f) return;
    frameStep = static_cast<float>(segment->endFrame - segment->startFrame) * TickTime() / seconds;
}

#include "app/audio/AudioMgr.h"
#include "plans/PlanFamilies.h"

namespace {

constexpr int kMatchBackgroundSound = 15;

// 1 for a sound of the trigger value outside the background group, 0 inside
// it; 2 whenever the match background is silent.
void BackgroundSound(PlanCall& call) {
    AudioMgr* audio = TheAudioMgr();
    // A number outside the list counts as no sound.
    const SoundEntry* sound = audio ? audio->GetSound(static_cast<int32_t>(call.Value())) : nullptr;
    call.Choose(sound && sound->group != kBackgroundSoundGroup ? 1 : 0);
    if (!audio || !audio->IsSoundPlaying(kMatchBackgroundSound)) call.Choose(2);
}

constexpr PlanEntry kEntries[] = {
    {58, "BackgroundSound", &BackgroundSound},
};
static_assert(IsValidPlanTable(kEntries, PlanKind::Decision));

}  // namespace

std::span<const PlanEntry> ArenaDecisions() {
    return kEntries;
}

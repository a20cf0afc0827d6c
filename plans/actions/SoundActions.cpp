#include <cmath>

#include "app/audio/AudioMgr.h"
#include "plans/PlanFamilies.h"
#include "scene/EngineObject.h"
#include "scene/Sceneman.h"

namespace {

// Sounds farther from the listener than this play nothing: -30 x distance must stay above -8000.
constexpr double kSoundFalloffPerUnit = -30.0;
constexpr double kSoundSilentLevel = -8000.0;

// The human-controlled dromer; in matches that nobody plays, the viewed player.
EngineObject* Listener(const Sceneman& scene) {
    return scene.humanDromer ? scene.humanDromer : scene.GetObject(scene.viewedPlayer);
}

// Resets the entry's level words and plays sound n.
void PlaySound(PlanCall& call) {
    AudioMgr* audio = TheAudioMgr();
    if (!audio || !call.Has(1)) return;
    SoundEntry* sound = audio->GetSound(call.Int(1));
    if (!sound) return;
    sound->levels[0] = sound->levels[1] = 0;
    audio->PlaySound(sound->index);
}

// Plays a variant of a group: the operand, or the trigger value.
void PlayGroupSound(PlanCall& call) {
    AudioMgr* audio = TheAudioMgr();
    if (audio && call.Has(1)) audio->PlayGroupSound(call.Data(1));
}

void PlayGroupSoundIfOn(PlanCall& call) {
    AudioMgr* audio = TheAudioMgr();
    if (audio && !audio->soundOff) PlayGroupSound(call);
}

// The number is a sound index, taken as it is.
void PlaySoundIfOn(PlanCall& call) {
    AudioMgr* audio = TheAudioMgr();
    if (audio && !audio->soundOff && call.Has(1)) audio->PlaySound(call.Int(1));
}

// Plays sound n only near the listener, with the distance as its attenuation.
void PlaySoundNear(PlanCall& call) {
    AudioMgr* audio = TheAudioMgr();
    const Sceneman* scene = TheSceneman();
    if (!audio || !scene || !call.GetInteractor() || !call.Has(1)) return;
    SoundEntry* sound = audio->GetSound(call.Int(1));
    EngineObject* source = call.Owner();
    EngineObject* listener = Listener(*scene);
    if (!sound || !source || !listener) return;
    const float* a = listener->GetPosition();
    const float* b = source->GetPosition();
    const double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1], dz = double(a[2]) - b[2];
    const double level = kSoundFalloffPerUnit * std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(level > kSoundSilentLevel)) return;
    sound->levels[0] = 0;
    sound->levels[1] = static_cast<int32_t>(level);
    audio->PlaySound(sound->index);
}

constexpr PlanEntry kEntries[] = {
    {7, "PlaySound", &PlaySound},
    {12, "PlayGroupSound", &PlayGroupSound},
    {13, "PlayGroupSoundIfOn", &PlayGroupSoundIfOn},
    {51, "PlaySoundIfOn", &PlaySoundIfOn},
    {55, "PlaySoundNear", &PlaySoundNear},
};
static_assert(IsValidPlanTable(kEntries, PlanKind::Action));

}  // namespace

std::span<const PlanEntry> SoundActions() {
    return kEntries;
}

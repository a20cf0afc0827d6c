/*
 * Plays sounds for running plans and answers one question about the sound a message names. The
 * actions take their number from the instruction through Argument, look it up in the audio manager
 * and do nothing when the manager, the operand or a needed object is missing. Both group actions
 * end in PlayGroup, the one path that lets the trigger value replace the operand. The level words
 * belong to the shared sound entry, so what one action writes there stays for later plays.
 */
#include "plans/SoundFunctions.h"

#include <cmath>

#include "app/audio/AudioMgr.h"
#include "plans/base/Interactor.h"
#include "scene/EngineObject.h"
#include "scene/Sceneman.h"

namespace {

constexpr int kMatchBackgroundSound = 15;

// The first argument as a signed number; the trigger value when the plan wrote _MESSAGE_DATA_.
bool Argument(const PlanInstruction* instruction, uint32_t value, int32_t& out, bool allowMessageData) {
    // Operand 0 is not the argument, so two operands are needed. On failure out keeps its old
    // value, and callers must test the result first.
    if (!instruction || instruction->operands.size() < 2) return false;
    uint32_t word = static_cast<uint32_t>(plan::OperandValue(*instruction, 1));
    // Only the exact marker word is replaced. With the flag off it passes through as a large
    // negative number.
    if (allowMessageData && word == kPlanMessageData) word = value;
    out = static_cast<int32_t>(word);
    return true;
}

void PlayGroup(const PlanInstruction* instruction, uint32_t value) {
    AudioMgr* audio = TheAudioMgr();
    int32_t group = 0;
    if (audio && Argument(instruction, value, group, true)) audio->PlayGroupSound(group);
}

// The human-controlled dromer; in matches that nobody plays, the viewed player.
EngineObject* Listener(const Sceneman& scene) {
    return scene.humanDromer ? scene.humanDromer : scene.GetObject(scene.viewedPlayer);
}

}  // namespace

void ActionPlaySound(Interactor* interactor, const PlanInstruction* instruction, int16_t* pathCode,
                     uint32_t value) {
    (void)interactor;
    (void)pathCode;
    AudioMgr* audio = TheAudioMgr();
    int32_t n = 0;
    if (!audio || !Argument(instruction, value, n, false)) return;
    SoundEntry* sound = audio->GetSound(n);
    if (!sound) return;
    // ActionPlaySoundNear leaves a distance level in this same entry; without the reset, a sound
    // once played from afar would keep that level here.
    sound->levels[0] = sound->levels[1] = 0;
    audio->PlaySound(sound->index);
}

void ActionPlayGroupSound(Interactor* interactor, const PlanInstruction* instruction, int16_t* pathCode,
                          uint32_t value) {
    (void)interactor;
    (void)pathCode;
    PlayGroup(instruction, value);
}

void ActionPlayGroupSoundIfOn(Interactor* interactor, const PlanInstruction* instruction, int16_t* pathCode,
                              uint32_t value) {
    (void)interactor;
    (void)pathCode;
    AudioMgr* audio = TheAudioMgr();
    if (audio && !audio->soundOff) PlayGroup(instruction, value);
}

void ActionPlaySoundIfOn(Interactor* interactor, const PlanInstruction* instruction, int16_t* pathCode,
                         uint32_t value) {
    (void)interactor;
    (void)pathCode;
    AudioMgr* audio = TheAudioMgr();
    int32_t n = 0;
    if (audio && !audio->soundOff && Argument(instruction, value, n, false)) audio->PlaySound(n);
}

void ActionPlaySoundNear(Interactor* interactor, const PlanInstruction* instruction, int16_t* pathCode,
                         uint32_t value) {
    (void)pathCode;
    AudioMgr* audio = TheAudioMgr();
    const Sceneman* scene = TheSceneman();
    int32_t n = 0;
    if (!audio || !scene || !interactor || !Argument(instruction, value, n, false)) return;
    SoundEntry* sound = audio->GetSound(n);
    EngineObject* source = interactor->GetOwner();
    EngineObject* listener = Listener(*scene);
    if (!sound || !source || !listener) return;
    const float* a = listener->GetPosition();
    const float* b = source->GetPosition();
    // Widened to double before subtracting, so the differences are not rounded to float.
    const double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1], dz = double(a[2]) - b[2];
    // The level falls by 30 per unit: 100 units give -3000, 266 give -7980 and still play, 267
    // give -8010 and do not.
    const double level = kSoundFalloffPerUnit * std::sqrt(dx * dx + dy * dy + dz * dz);
    // Written as a negated comparison so that a NaN distance also returns here, before the
    // conversion to an integer.
    if (!(level > kSoundSilentLevel)) return;
    sound->levels[0] = 0;
    sound->levels[1] = static_cast<int32_t>(level);
    audio->PlaySound(sound->index);
}

void DecideBackgroundSound(Interactor* interactor, const PlanInstruction* instruction, int16_t* choice,
                           uint32_t value) {
    (void)interactor;
    (void)instruction;
    if (!choice) return;
    AudioMgr* audio = TheAudioMgr();
    // A number outside the list counts as no sound.
    const SoundEntry* sound = audio ? audio->GetSound(static_cast<int32_t>(value)) : nullptr;
    *choice = sound && sound->group != kBackgroundSoundGroup ? 1 : 0;
    // Must stay last, as it overrides the group test above: without sound 15 playing, or without
    // an audio manager, the choice is 2 whatever the value names.
    if (!audio || !audio->IsSoundPlaying(kMatchBackgroundSound)) *choice = 2;
}

int16_t PlayerColObjIndex(int n) {
    static constexpr int16_t kIndices[] = {4, 7, 10, 13, 16};
    // Players count from 1 and the table from 0, so player 2 gets entry 1, which is 7. The range
    // test keeps the index inside the table.
    return n >= 1 && n <= 5 ? kIndices[n - 1] : 1;
}

/*
 * Starts, tunes and clears the animation of a plan's owner and sets the messages it sends. The
 * table at the end ties action numbers to the functions, and each function reads its operands from
 * the call, where operand 0 is counted too, so a count of 4 means three arguments. While the
 * interactor is switching behaviours, PlayAssembly, PlayBehaviorAnimation and SetAnimNotify work
 * on the behaviour being entered; ClearAssemblies keeps to the current one.
 */
#include <cstring>

#include "geometry/anim/AnimLibrary.h"
#include "plans/DecisionTerms.h"
#include "plans/PlanFamilies.h"
#include "plans/base/Interactor.h"
#include "scene/PlayerObject.h"

namespace {

// The comparison is strict: a health of exactly 30 still skates.
constexpr float kLimpHealth = 30.0f;

// The behaviour the interactor switches to, or null when it switches to none.
GameBehaviorObject* TargetBehavior(const PlanCall& call) {
    const Interactor* interactor = call.GetInteractor();
    EngineObject* owner = call.Owner();
    // A target below kNoBehaviorChange is the number of a behaviour in the owner's running plan;
    // from that value up there is no switch.
    if (!interactor || !owner || interactor->target >= kNoBehaviorChange) return nullptr;
    PlanRuntime* running = owner->GetPlanRuntime();
    return running ? running->GetBehavior(static_cast<int>(interactor->target)) : nullptr;
}

// The target behaviour when there is one, else the owner's current one.
GameBehaviorObject* ActingBehavior(const PlanCall& call) {
    GameBehaviorObject* target = TargetBehavior(call);
    return target ? target : call.Behavior();
}

// A hurt skater limps where it would skate.
const AnimAssembly* LimpVariant(const AnimLibrary& library, const AnimAssembly* assembly,
                                EngineObject& owner) {
    const PlayerObject* dromer = plan::AsDromer(&owner);
    // Limping is limited to dromers with ids up to 3. Everyone else, and a null assembly, passes
    // through unchanged.
    if (!assembly || !dromer || owner.GetId() > 3 || plan::Health(*dromer) >= kLimpHealth) return assembly;
    if (std::strcmp(assembly->name, "AA_Skate_Std") == 0) return library.FindAssembly("AA_LimpSkate");
    if (std::strcmp(assembly->name, "AA_Skatefast") == 0) return library.FindAssembly("AA_LimpSpeed");
    return assembly;
}

void PlayAssembly(PlanCall& call) {
    EngineObject* owner = call.Owner();
    const AnimLibrary* library = TheAnimLibrary();
    if (!owner || !call.Has(1)) return;
    const AnimAssembly* assembly = library && library->scripts
                                       ? LimpVariant(*library, library->Assembly(call.Data(1)), *owner)
                                       : nullptr;
    // Only the full form with speed and mode is remembered by a behaviour. Any other count plays
    // at once with -1 for both and leaves the activate fields alone.
    if (call.Count() != 4) {
        owner->PlayAnimation(assembly, -1.0f, -1);
        return;
    }
    // The speed is written as a float's bits, the mode as a plain integer.
    const float speed = call.Bits(2);
    const int32_t mode = call.Int(3);
    if (GameBehaviorObject* behavior = ActingBehavior(call)) {
        // The assembly is stored after LimpVariant has chosen, so the behaviour holds the limping
        // one for a hurt dromer.
        behavior->activateAnimation = assembly;
        behavior->activateSpeed = speed;
        behavior->activateMode = mode;
    }
    owner->PlayAnimation(assembly, speed, mode);
}

void PlayBehaviorAnimation(PlanCall& call) {
    if (GameBehaviorObject* behavior = call.Owner() ? ActingBehavior(call) : nullptr)
        behavior->PlayAnimation();
}

// A behaviour being switched to keeps the event for its own activation.
void SetAnimNotify(PlanCall& call) {
    EngineObject* owner = call.Owner();
    const std::optional<int32_t> channel = call.IntIn(1, 0, kMaxTriggers - 1);
    if (!owner || !channel || !call.Has(3)) return;
    const int32_t object = call.Data(2);
    const int32_t message = call.Int(3);
    // Without a fifth operand the notification carries the value that triggered this call.
    const int32_t value = call.Count() == 5 ? call.Data(4) : static_cast<int32_t>(call.Value());
    if (GameBehaviorObject* target = TargetBehavior(call)) {
        // The stored event takes the message before the object, the reverse of SetTriggerNotify
        // below. Returning here leaves the owner's present triggers untouched.
        target->storedEvent = {*channel, message, object, value};
        return;
    }
    owner->SetTriggerNotify(*channel, object, message, value);
}

void SetDefaultNotify(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    AnimPlayer& player = owner->GetAnimPlayer();
    // The forms grow by one argument: message to the owner itself, object and message, then
    // object, message and value. Other counts change nothing.
    switch (call.Count()) {
        case 2:
            player.SetNotify(owner->GetId(), call.Int(1), 0);
            break;
        case 3:
            player.SetNotify(call.Int(1), call.Int(2), 0);
            break;
        case 4:
            player.SetNotify(call.Data(1), call.Int(2), call.Data(3));
            break;
        default:
            break;
    }
}

void SetAnimState(PlanCall& call) {
    const std::optional<int32_t> state = call.IntIn(1, kAnimIdle, kAnimSingleStep);
    if (call.Owner() && state) call.Owner()->GetAnimPlayer().SetState(*state);
}

void SetAnimSpeed(PlanCall& call) {
    // The operand is a percentage and replaces the speed: 150 sets 1.5.
    if (call.Owner() && call.Has(1)) call.Owner()->GetAnimPlayer().SetSpeed(call.Int(1) * 0.01f);
}

void ScaleAnimSpeed(PlanCall& call) {
    if (!call.Owner() || !call.Has(1)) return;
    AnimPlayer& player = call.Owner()->GetAnimPlayer();
    // Multiplies the present speed, so repeated calls compound: 80 twice leaves 64 percent.
    player.SetSpeed(player.GetSpeed() * call.Int(1) * 0.01f);
}

// A healthier dromer skates its animation faster.
void HealthAnimSpeed(PlanCall& call) {
    const PlayerObject* dromer = plan::AsDromer(call.Owner());
    if (!dromer || !call.Has(1)) return;
    const float h = plan::Health(*dromer);
    AnimPlayer& player = call.Owner()->GetAnimPlayer();
    // At health 50 a nonzero operand gives 0.2 + 1.05 = 1.25, and zero gives 2.5 + 1 = 3.5. This
    // too multiplies the present speed and compounds on repeated calls.
    const float factor = call.Int(1) != 0 ? h * 0.004f + 1.05f : h * 0.05f + 1.0f;
    player.SetSpeed(player.GetSpeed() * factor);
}

// Forgets the stored assemblies only; nothing here stops an animation that is already playing.
void ClearAssemblies(PlanCall& call) {
    if (GameBehaviorObject* behavior = call.Owner() ? call.Behavior() : nullptr) {
        behavior->activateAnimation = nullptr;
        behavior->playAnimation = nullptr;
    }
}

constexpr PlanEntry kEntries[] = {
    {30, "PlayAssembly", &PlayAssembly},         {31, "PlayBehaviorAnimation", &PlayBehaviorAnimation},
    {32, "SetAnimNotify", &SetAnimNotify},       {33, "SetAnimState", &SetAnimState},
    {36, "SetDefaultNotify", &SetDefaultNotify}, {39, "SetAnimSpeed", &SetAnimSpeed},
    {40, "ScaleAnimSpeed", &ScaleAnimSpeed},     {85, "HealthAnimSpeed", &HealthAnimSpeed},
    {123, "ClearAssemblies", &ClearAssemblies},
};
// Checked while compiling, so a row that breaks the table's rules stops the build.
static_assert(IsValidPlanTable(kEntries, PlanKind::Action));

}  // namespace

std::span<const PlanEntry> AnimationActions() {
    // The span points at a constant table that lives as long as the program, so callers may keep
    // it.
    return kEntries;
}

#include "plans/DecisionTerms.h"
#include "plans/PlanFamilies.h"
#include "plans/actions/ActionTerms.h"
#include "scene/Match.h"
#include "scene/MatchMessages.h"
#include "scene/MatchPort.h"
#include "scene/MatchStats.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/TeamFiles.h"

namespace {

constexpr int32_t kBroadcast = -1;  // 0xFFFF as a 16-bit target
constexpr int kTextMs = 1500;

// Where a message goes: its target (kBroadcast for every active object), the
// message and the value. A pronoun that names nobody reaches nobody.
struct Message {
    int32_t target;
    int32_t message;
    int32_t value;
};

bool ResolveMessage(const PlanCall& call, Message& out) {
    if (!call.Owner() || !call.Has(2)) return false;
    out.target = call.Object(1);
    if (out.target == kBroadcast && plan::IsPronounOperand(call, 1)) return false;
    out.message = call.Int(2);
    out.value = call.Count() == 4 ? call.Data(3) : static_cast<int32_t>(call.Value());
    return true;
}

// A broadcast is queued either way; a message to one object is queued, or
// delivered at once so that the target's interactor runs before the plan's
// next instruction.
void Send(PlanCall& call, bool immediate) {
    Message m;
    Sceneman* scene = TheSceneman();
    if (!scene || !ResolveMessage(call, m)) return;
    const int sender = call.Owner()->GetId();
    if (m.target == kBroadcast) {
        scene->BroadcastSceneMessage(m.message, m.value, sender);
    } else if (EngineObject* target = scene->GetObject(m.target)) {
        if (immediate)
            target->DeliverMessage(m.message, m.value, 0xFFFF, sender, 0);
        else
            target->PostMessage(m.message, m.value, sender, 0);
    }
}

void SendMessage(PlanCall& call) {
    Send(call, false);
}

void SendMsgImmediate(PlanCall& call) {
    Send(call, true);
}

void AnimationPeek(PlanCall&) {
    TheMatchPort().OpenAnimationPeek();
}

// The statistics take their object only from a pronoun.
PlayerObject* StatOwner(const PlanCall& call) {
    if (!plan::IsPronounOperand(call, 1)) return nullptr;
    return plan::DromerById(call.Object(1));
}

void CountStat(PlanCall& call) {
    if (PlayerObject* dromer = StatOwner(call); dromer && call.Has(2))
        AddMatchStat(dromer->stats, call.Int(2));
}

void StatTimeOrNow(PlanCall& call) {
    if (PlayerObject* dromer = StatOwner(call); dromer && call.Has(2))
        GetStatTimeOrNow(dromer->stats, call.Int(2));
}

void StampStatTimeAction(PlanCall& call) {
    if (PlayerObject* dromer = StatOwner(call); dromer && call.Has(2))
        StampStatTime(dromer->stats, call.Int(2));
}

void QueueText(PlanCall& call) {
    if (call.Count() == 2) TheMatchMessages().QueueListed(call.Int(1), kTextMs);
}

void QueueNamedText(PlanCall& call) {
    if (!call.Has(2)) return;
    const int32_t id = call.Object(1);
    const EngineObject* object = id == -1 ? nullptr : plan::ObjectById(id);
    if (object)
        TheMatchMessages().QueuePrefixed(object->GetName().c_str(), call.Int(2), (id & 1) ? 2 : 1, kTextMs);
}

void QueueTeamText(PlanCall& call) {
    const Sceneman* scene = TheSceneman();
    if (call.Count() != 2 || !call.Owner() || !scene) return;
    const int32_t id = call.Owner()->GetId();
    const TeamRecord* team = (id & 1) ? scene->GetAwayTeam() : scene->GetHomeTeam();
    if (team) TheMatchMessages().QueuePrefixed(team->teamName, call.Int(1), (id & 1) + 1, kTextMs);
}

// One goal to the blue (home) side when flagged, else to the red (away) side.
void AddTeamScoreAction(PlanCall& call) {
    if (call.Has(1)) AddTeamScore(call.Int(1) != 0 ? kBlueTeamScore : kRedTeamScore);
}

void EndPeriod(PlanCall&) {
    if (Match* match = TheMatch()) match->SetEarlyEnd(true);
}

// Only a remote-controlled owner acts on these, and no owner is.
void RemoteOnly(PlanCall&) {}

constexpr PlanEntry kEntries[] = {
    {5, "SendMessage", &SendMessage},
    {9, "CountStat", &CountStat},
    {10, "StatTimeOrNow", &StatTimeOrNow},
    {11, "StampStatTime", &StampStatTimeAction},
    {16, "AnimationPeek", &AnimationPeek},
    {89, "AddTeamScore", &AddTeamScoreAction},
    {93, "SendMsgImmediate", &SendMsgImmediate},
    {112, "QueueText", &QueueText},
    {119, "QueueNamedText", &QueueNamedText},
    {122, "QueueTeamText", &QueueTeamText},
    {130, "EndPeriod", &EndPeriod},
    {136, "RemoteOnly136", &RemoteOnly},
    {137, "RemoteOnly137", &RemoteOnly},
    {138, "RemoteOnly138", &RemoteOnly},
};
static_assert(IsValidPlanTable(kEntries, PlanKind::Action));

}  // namespace

std::span<const PlanEntry> MessageActions() {
    return kEntries;
}

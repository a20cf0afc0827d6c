/*
 * Runs the plan editor as a cascade of four combos: scene object, plan, behaviour, message. A fill
 * function replaces one list, sets its selection and then calls the fill of the next level down,
 * so a change refreshes what hangs below it. Objects and runtimes are looked up again from the
 * selected indices whenever they are needed, because the live match can change between frames. The
 * buttons act on the chosen object only while a match runs, and only when the lists still describe
 * what the object is running.
 */
#include "devtools/PlanEditor.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/GameText.h"
#include "devtools/OriginalMenu.h"
#include "devtools/RebuiltDialogs.h"
#include "plans/PlanParser.h"
#include "plans/base/PlanRuntime.h"
#include "scene/Sceneman.h"

// Runs parallel to the items of the message combo: entry m is the id sent when item m is selected.
std::vector<int> g_PlanEditorMessageIds;

namespace {

constexpr uint16_t kD = kPlanEditorDialog;
constexpr uint16_t kObjects = 1055, kPlans = 1056, kBehaviours = 1071, kMessages = 1072;
constexpr uint16_t kLoadPlan = 1032, kProceedTo = 1074, kSendMessage = 1075;
// A list walked from a plan never runs past these, whatever its links say.
constexpr int kMaxInteractors = 256;
// NthBehavior accepts the same range, so any behaviour that made it into the combo can also be
// reached by its index.
constexpr int kMaxBehaviours = 256;

// Null until the dialog first opens; MessageText then falls back to numbers.
std::unique_ptr<PlanParser> g_PlanEditorParser;

// Without this check, missing controls would all resolve to the one shared state slot of index -1
// and overwrite each other's selection.
bool Usable() {
    return DialogHasControls(kD, {kObjects, kPlans, kBehaviours, kMessages});
}

// The raw index, which may be -1 or lie beyond a list that has since shrunk, so callers check the
// range.
int Selected(uint16_t control) {
    return GetDialogControlState(kD, control).selected;
}

// Writes the state directly and so does not raise OnDialogSelection; the fill functions call the
// next level themselves.
void Select(uint16_t control, int item) {
    GetDialogControlState(kD, control).selected = item;
}

std::string MessageText(int id) {
    if (g_PlanEditorParser)
        if (const PlanSymbolRow* row = g_PlanEditorParser->FindSymbolByValue(id, "id_MSG_")) return row->name;
    return "Message " + std::to_string(id);
}

// With no runtime or no such behaviour the list ends up empty and the selection -1.
void FillPlanEditorMessages() {
    g_PlanEditorMessageIds.clear();
    std::vector<std::string> texts;
    PlanRuntime* runtime = PlanEditorChosenRuntime();
    GameBehaviorObject* behaviour = runtime ? NthBehavior(*runtime, Selected(kBehaviours)) : nullptr;
    if (runtime && behaviour) {
        // Plan-wide messages come first, then the behaviour's own, and a repeated id keeps its
        // first place: 5, 7 followed by 7, 9 lists 5, 7, 9.
        for (MsgInteractor* list : {runtime->planMsgInteractors, behaviour->msgInteractors}) {
            int n = 0;
            // n counts visited nodes, duplicates included, so a list linked into a ring still
            // ends.
            for (MsgInteractor* m = list; m && n < kMaxInteractors; m = m->next, ++n) {
                const int id = m->messageId;
                if (std::find(g_PlanEditorMessageIds.begin(), g_PlanEditorMessageIds.end(), id) !=
                    g_PlanEditorMessageIds.end())
                    continue;
                g_PlanEditorMessageIds.push_back(id);
                texts.push_back(MessageText(id));
            }
        }
    }
    // Chosen before the move below, which leaves texts unusable for the empty test.
    Select(kMessages, texts.empty() ? -1 : 0);
    SetDialogControlItems(kD, kMessages, std::move(texts));
}

void FillPlanEditorBehaviours() {
    std::vector<std::string> names;
    PlanRuntime* runtime = PlanEditorChosenRuntime();
    if (runtime) {
        int n = 0;
        for (GameBehaviorObject* b = runtime->behaviors; b && n < kMaxBehaviours; b = b->next, ++n)
            names.push_back(GameTextToUtf8(b->name ? b->name : ""));
    }
    SetDialogControlItems(kD, kBehaviours, std::move(names));
    // Has to precede the message fill, which reads this selection to find the behaviour.
    Select(kBehaviours, runtime ? runtime->currentBehaviorIndex : -1);
    FillPlanEditorMessages();
}

void FillPlanEditorPlans() {
    EngineObject* object = PlanEditorChosenObject();
    std::vector<std::string> plans;
    if (object)
        for (const std::string& name : object->GetPlanNames()) plans.push_back(GameTextToUtf8(name));
    SetDialogControlItems(kD, kPlans, std::move(plans));
    // An object without a recognised running plan gets -1, which in turn empties the two lists
    // below.
    Select(kPlans, object ? CurrentPlanIndex(*object) : -1);
    FillPlanEditorBehaviours();
}

}  // namespace

void InitPlanEditorDialog() {
    if (!Usable()) return;
    // The parser is stored before its symbols are loaded, so a failed load is not retried on the
    // next opening, only after ResetPlanEditor.
    if (!g_PlanEditorParser) {
        g_PlanEditorParser = std::make_unique<PlanParser>();
        try {
            LoadPlanSymbols(*g_PlanEditorParser);
        } catch (const std::exception& e) {
            // Messages are then named by number.
            SDL_Log("Plan editor: %s", e.what());
        }
    }
    // An empty slot still adds a blank name, which keeps combo index i equal to scene index i.
    std::vector<std::string> names;
    if (Sceneman* scene = TheSceneman())
        for (int i = 0; i < scene->GetActiveCount(); ++i)
            names.push_back(scene->GetActive(i) ? GameTextToUtf8(scene->GetActive(i)->GetName())
                                                : std::string());
    Select(kObjects, names.empty() ? -1 : 0);
    SetDialogControlItems(kD, kObjects, std::move(names));
    FillPlanEditorPlans();
    DisableDialogControls(kD, {1057, 1058});
    // Evaluated once per opening; PlanEditorButton tests the state again since the match can end
    // while the dialog is up.
    const bool running = g_AppContext.appState == kAppStateMatch;
    for (uint16_t button : {kLoadPlan, kProceedTo, kSendMessage})
        GetDialogControlState(kD, button).disabled = !running;
}

// DrawCombo has stored the new index by the time it reports the change, so the fills below already
// see it.
void OnPlanEditorSelection(uint16_t control) {
    if (!Usable()) return;
    switch (control) {
        case kObjects:
            FillPlanEditorPlans();
            break;
        case kPlans:
            FillPlanEditorBehaviours();
            break;
        case kBehaviours:
            FillPlanEditorMessages();
            break;
        default:
            break;
    }
}

void PlanEditorButton(uint16_t control) {
    if (!Usable()) return;
    EngineObject* object = PlanEditorChosenObject();
    const int p = ValidSelection(kD, kPlans);
    if (!object || p < 0 || g_AppContext.appState != kAppStateMatch) return;
    const int b = Selected(kBehaviours);
    // Null unless the plan selected in the combo is the one the object is running.
    PlanRuntime* r = PlanEditorChosenRuntime();
    switch (control) {
        case kLoadPlan:
            object->SelectPlan(static_cast<uint16_t>(p));
            // Fetched again because r was read before SelectPlan changed the plan.
            if (PlanRuntime* loaded = object->GetPlanRuntime()) loaded->SwitchBehavior(0);
            FillPlanEditorBehaviours();
            break;
        case kProceedTo:
            if (!r) {
                g_AppContext.ReportMessage(
                    "This is not the Plan you think it is.  Press the Load Plan button.");
            } else if (b >= 0 && NthBehavior(*r, b)) {
                // The selection already equals b, so only the messages, which depend on the
                // behaviour, need refilling.
                r->SwitchBehavior(b);
                FillPlanEditorMessages();
            }
            break;
        case kSendMessage: {
            // The listed messages belong to the selected behaviour, so it must also be the running
            // one before any of them is sent.
            if (!r || b != r->currentBehaviorIndex) {
                g_AppContext.ReportMessage(
                    "This is not the Behavior you think.  Press the Load Plan and Proceed To buttons.");
                break;
            }
            const int m = ValidSelection(kD, kMessages);
            if (m >= 0 && m < static_cast<int>(g_PlanEditorMessageIds.size()))
                object->PostMessageSimple(g_PlanEditorMessageIds[static_cast<size_t>(m)], 0);
            break;
        }
        default:
            break;
    }
}

EngineObject* PlanEditorChosenObject() {
    Sceneman* scene = TheSceneman();
    const int i = Selected(kObjects);
    if (!scene || i < 0 || i >= scene->GetActiveCount()) return nullptr;
    return scene->GetActive(i);
}

PlanRuntime* PlanEditorChosenRuntime() {
    EngineObject* object = PlanEditorChosenObject();
    if (!object) return nullptr;
    PlanRuntime* runtime = object->GetPlanRuntime();
    const int current = CurrentPlanIndex(*object);
    // Behaviour indices only mean something within the running plan, hence the demand that the
    // plan combo shows exactly that plan.
    if (!runtime || !runtime->behaviors || current < 0 || Selected(kPlans) != current) return nullptr;
    return runtime;
}

// Matches by name and returns the first hit, or -1 when nothing runs or the name is not among the
// object's plans.
int CurrentPlanIndex(EngineObject& object) {
    const PlanRuntime* runtime = object.GetPlanRuntime();
    if (!runtime || !runtime->planName) return -1;
    const std::vector<std::string>& names = object.GetPlanNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == runtime->planName) return static_cast<int>(i);
    return -1;
}

// Walks the links from the head and gives null for a negative n or one past the end.
GameBehaviorObject* NthBehavior(PlanRuntime& runtime, int n) {
    if (n < 0 || n >= kMaxBehaviours) return nullptr;
    GameBehaviorObject* b = runtime.behaviors;
    for (int i = 0; b && i < n; ++i) b = b->next;
    return b;
}

void ResetPlanEditor() {
    g_PlanEditorParser.reset();
    g_PlanEditorMessageIds.clear();
}

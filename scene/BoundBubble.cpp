#include "scene/BoundBubble.h"

#include "app/core/AppContext.h"
#include "geometry/TransformObject.h"
#include "scene/EngineObject.h"
#include "scene/Sceneman.h"

BoundBubble::~BoundBubble() {
    if (Sceneman* scene = TheSceneman()) scene->ForgetColObj(id, this);
    // The chain of children is released link by link, not by recursion.
    std::unique_ptr<BoundBubble[]> tail = std::move(m_ownedChildren);
    while (tail) {
        std::unique_ptr<BoundBubble[]> rest = std::move(tail[0].m_ownedChildren);
        tail.reset();
        tail = std::move(rest);
    }
}

void BoundBubble::GetWorldCentre(float out[3]) const {
    const float x = sphere ? sphere->x : 0.0f, y = sphere ? sphere->y : 0.0f, z = sphere ? sphere->z : 0.0f;
    if (!transform) {
        out[0] = x;
        out[1] = y;
        out[2] = z;
        return;
    }
    // Straight into out: through a Vec3 in memory the point was written a float at a time and read back
    // two at once, which waits for the writes.
    transform->TransformPoint(x, y, z, out);
}

bool BoundBubble::DoesInterset(const BoundBubble& other) const {
    if (other.kind == 1) return SpheresIntersect(*this, other);
    g_AppContext.ReportError("NO BUBBLE TYPE IN DoesInterset!");
    return false;
}

static void BubbleCentre(const BoundBubble& b, float out[3]) {
    if (b.sphere && b.sphere->component == -2) {
        out[0] = b.sphere->x;
        out[1] = b.sphere->y;
        out[2] = b.sphere->z;
    } else {
        b.GetWorldCentre(out);
    }
}

bool BoundBubble::SpheresIntersect(const BoundBubble& a, const BoundBubble& b) {
    float ca[3], cb[3];
    BubbleCentre(a, ca);
    BubbleCentre(b, cb);
    const float dx = ca[0] - cb[0], dy = ca[1] - cb[1], dz = ca[2] - cb[2];
    const float r = a.radius + b.radius;
    // Touching spheres do not count.
    if (!(r * r > dx * dx + dy * dy + dz * dz)) return false;
    if (a.owner && a.owner->GetControlState() == 1) return true;
    return b.owner && b.owner->GetControlState() == 1;
}

bool InitAttachPaks(BoundBubble& bubble, BubbleAttach& attach) {
    if (const TransformObject* t =
            bubble.owner ? bubble.owner->FindComponentTransform(attach.component) : nullptr) {
        attach.transform = t;
        return true;
    }
    g_AppContext.ReportError("InitAttachPaks: can't find component!");
    return false;
}

bool CBoundBubble(BoundBubble& bubble, EngineObject* owner, BubbleDef& def) {
    // A chain of records becomes a chain of bubbles, each the only child of
    // the one before; built in a loop so a long list needs no deep recursion.
    BoundBubble* target = &bubble;
    for (BubbleDef* rec = &def; rec;) {
        BoundBubble& b = *target;
        const int16_t component = rec->sphere ? rec->sphere->component : -1;
        if (component == -1) {
            b.transform = owner ? &owner->GetWorldTransform() : nullptr;
        } else if (component >= 0) {
            // By the component's place in the model, unlike the attach record's descriptor id.
            b.transform = owner ? owner->ComponentWorldTransform(component) : nullptr;
            if (ModComp* c = owner ? owner->GetComponent(component) : nullptr) c->bubble = &b;
        }
        b.sphere = std::move(rec->sphere);
        b.radius = b.sphere ? b.sphere->radius : 0.0f;
        b.childCount = rec->successorCount;
        b.owner = owner;
        b.id = rec->id;
        b.kind = rec->kind;
        b.attach = std::move(rec->attach);
        b.hullFlag = rec->hullFlag;
        rec->hullFlag = 0;
        if (b.kind == 4 && (!b.attach || !InitAttachPaks(b, *b.attach))) {
            if (!b.attach) g_AppContext.ReportError("InitAttachPaks: can't find component!");
            return false;
        }
        if (Sceneman* scene = TheSceneman()) scene->RegisterColObj(b.id, &b);
        if (b.childCount < 1 || !rec->next) {
            b.childCount = 0;  // a count with no record after it makes no child
            break;
        }
        rec = rec->next.get();
        if (rec->kind != 1 && rec->kind != 4 && rec->kind != 5) {
            g_AppContext.ReportError("CBoundBubble - BAD TYPE\n");
            return false;
        }
        b.m_ownedChildren = std::make_unique<BoundBubble[]>(1);
        b.children = b.m_ownedChildren.get();
        b.childCount = 1;
        target = b.children;
    }
    return true;
}

int MapColObjToModel(int colObjId) {
    struct Range {
        int first, last, object;
    };
    static const Range kMap[] = {
        {0, 2, 0},   {41, 41, 0}, {3, 5, 1},    {42, 42, 1},  {6, 8, 2},    {43, 43, 2},
        {9, 11, 3},  {44, 44, 3}, {12, 14, 4},  {45, 45, 4},  {15, 17, 5},  {46, 46, 5},
        {18, 21, 7}, {22, 25, 8}, {49, 49, 27}, {76, 76, 54}, {77, 77, 55},
    };
    for (const Range& r : kMap) {
        if (colObjId >= r.first && colObjId <= r.last) return r.object;
    }
    g_AppContext.ReportError("ColObj to Model map unaccounted for: collision object %d.\n", colObjId);
}

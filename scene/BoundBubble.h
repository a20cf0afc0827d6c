#pragma once
#include <cstdint>
#include <memory>

#include "scene/ObjectDef.h"

class EngineObject;
class TransformObject;

// The number of collision-object ids, 0..116; 117 is none.
constexpr int kCollisionObjectCount = 117;

// A collision sphere fixed to an object, one of its components or a world
// position, registered in the scene's collision-object table under its id.
class BoundBubble {
public:
    BoundBubble() = default;
    BoundBubble(const BoundBubble&) = delete;
    BoundBubble& operator=(const BoundBubble&) = delete;
    // Also clears the table entries that still point at this bubble or its
    // children, so a destroyed object leaves no dangling entry behind.
    virtual ~BoundBubble();

    virtual void GetWorldCentre(float out[3]) const;
    virtual bool DoesInterset(const BoundBubble& other) const;
    static bool SpheresIntersect(const BoundBubble& a, const BoundBubble& b);

    int16_t kind = 1;
    EngineObject* owner = nullptr;
    int16_t id = -1;
    const TransformObject* transform = nullptr;  // null for a fixed position
    BoundBubble* children = nullptr;
    int16_t childCount = 0;
    std::unique_ptr<BubbleAttach> attach;
    uint8_t hullFlag = 0;
    std::unique_ptr<BubbleSphere> sphere;
    float radius = 0.0f;

private:
    std::unique_ptr<BoundBubble[]> m_ownedChildren;

    friend bool CBoundBubble(BoundBubble& bubble, EngineObject* owner, BubbleDef& def);
};

// Fills a bubble (and its chain of children) from a collision record and
// registers each one by id. False when a fatal error was reported.
bool CBoundBubble(BoundBubble& bubble, EngineObject* owner, BubbleDef& def);
bool InitAttachPaks(BoundBubble& bubble, BubbleAttach& attach);
// The object a collision-object id belongs to; an id outside the map is fatal.
int MapColObjToModel(int colObjId);

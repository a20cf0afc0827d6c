#include "scene/ObjectDef.h"

BubbleDef::~BubbleDef() {
    // Unlink the tail node by node so that a long list cannot exhaust the stack.
    std::unique_ptr<BubbleDef> tail = std::move(next);
    while (tail) tail = std::move(tail->next);
}

void ObjectDef::AppendCollision(std::unique_ptr<BubbleDef> record) {
    if (!collision) {
        collision = std::move(record);
        return;
    }
    BubbleDef* last = collision.get();
    while (last->next) last = last->next.get();
    last->successorCount = static_cast<int16_t>(last->successorCount + 1);
    last->next = std::move(record);
}

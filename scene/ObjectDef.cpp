#include "scene/ObjectDef.h"

BubbleDef::~BubbleDef() {
    // Unlink the tail node by node so that a long list cannot exhaust the stack.
    std::unique_ptr<BubbleDef> tail = std::move(next);
    while (tail) tail = std::move(tail->next);
}

void ObjectDef::AppendCollision(std::unique_ptr<BubbleDef> record) {
    if (!record) return;
    BubbleDef* added = record.get();
    if (!collision) {
        collision = std::move(record);
    } else {
        // The tail is found once, not walked to on every line: a list set
        // from outside is walked the first time only.
        BubbleDef* last = m_collisionTail ? m_collisionTail : collision.get();
        while (last->next) last = last->next.get();
        last->successorCount = static_cast<int16_t>(last->successorCount + 1);
        last->next = std::move(record);
    }
    m_collisionTail = added;
    while (m_collisionTail->next) m_collisionTail = m_collisionTail->next.get();
}

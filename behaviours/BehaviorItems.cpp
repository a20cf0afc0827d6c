/*
 * Sets a behaviour's drop flags and fills its agenda from the pools for the kinds a caller lists,
 * without a class row.
 */
#include "behaviours/BehaviorItems.h"

#include <algorithm>
#include <iterator>

#include "behaviours/AgendaPools.h"

void SetDropFlags(GameBehaviorObject& behavior, std::initializer_list<int> kinds) {
    std::fill(std::begin(behavior.dropFlags), std::end(behavior.dropFlags), uint8_t{0});
    for (int kind : kinds) behavior.SetDropFlag(kind, 1);
}

void AcquireItems(GameBehaviorObject& behavior, std::initializer_list<int> kinds) {
    int n = 0;
    for (int kind : kinds) {
        AgendaItemPool* pool = FindAgendaPool(kind);
        AgendaItem* item = pool ? pool->Acquire() : nullptr;
        if (!item || n >= kBehaviorAgendaSize - 1) continue;
        behavior.agenda[n++] = item;
    }
    behavior.agenda[n] = nullptr;
    // A second pass, so each item's Init sees the full, null-ended agenda; behavior.owner must be
    // set before the call.
    for (int i = 0; i < n; ++i) {
        behavior.agenda[i]->Init(behavior.owner, &behavior);
        behavior.agenda[i]->ownedByBehavior = 1;
    }
}

#pragma once
// Pools own every agenda item and behaviour: nodes are preallocated once and
// go back to the free list instead of being freed; a pool never runs dry.

class PooledOwnerRoot {
public:
    virtual ~PooledOwnerRoot() = default;
    virtual void Preallocate() = 0;
};

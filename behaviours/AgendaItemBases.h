#pragma once
// The intermediate classes of the agenda items.
#include "behaviours/base/AgendaItem.h"

class KindAgendaItem : public AgendaItem {
public:
    bool Add() override { return AgendaItem::Add(); }
    void Remove() override { AgendaItem::Remove(); }
};

// Hands a remote step on to the item behind it.
class ReleasingAgendaItem : public KindAgendaItem {
public:
    void ProcessRemote(int32_t arg) override {
        if (next) next->ProcessRemote(arg);
    }
};

class BaseResetAgendaItem : public ReleasingAgendaItem {
public:
    void Release() override { ReleaseToPool(); }
};

// Two vectors of the owner's motion record that its subclasses aim at.
class CameraLiteAgendaItem : public BaseResetAgendaItem {
public:
    CameraLiteAgendaItem() = default;
    CameraLiteAgendaItem(float* first, float* second) : target(first), view(second) {}

    void Release() override {
        if (released) return;
        target = nullptr;
        view = nullptr;
        ReleaseToPool();
    }

    float* target = nullptr;
    float* view = nullptr;
};

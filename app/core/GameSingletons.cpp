#include "app/core/GameSingletons.h"

#include <string>

#include "app/core/AppContext.h"
#include "app/core/Preferences.h"

// The objects of this unit are constructed in the order they are defined and
// destroyed in the reverse order; that order is the one a normal exit frees the
// game's objects in, so the definitions below must keep their places.

uint32_t FrontEndFrameBuffer[kFrontEndWidth * kFrontEndHeight];
std::string g_CommandLine;
// Defined here rather than with the preferences so that it outlives the
// table's objects, whose destructors may still name the key file.
PathString g_KeyConfigPath("Data\\DftKeybd.cfg");

GameSingletonTable g_GameSingletons;

namespace {

// Frees the pools after the application object.
struct PoolRelease {
    ~PoolRelease() { g_GameSingletons.ReleasePools(); }
} s_poolRelease;

}  // namespace

AppContext g_AppContext;

namespace {

struct SingleSlotRelease {
    ~SingleSlotRelease() { g_GameSingletons.ReleaseSingleSlots(); }
} s_singleSlotRelease;

}  // namespace

SingletonSlot g_DrawStack;

void GameSingletonTable::ReleaseSingleSlots() {
    using namespace GameSingletons;
    // The model database's destructor clears it before it is released.
    // The match plays on the scene's objects and goes before it.
    static constexpr Slot kOrder[] = {
        ModelDatabase, InfoBar,        MsgInteractorPool, InfoBarMessages,    Options,
        Match,         Sceneman,       Palette,           CollInteractorPool, BitmapCache,
        AudioMgr,      AnimationClips, CurrentScreen};
    for (Slot slot : kOrder) m_slots[slot].Destroy();
}

void GameSingletonTable::ReleasePools() {
    using namespace GameSingletons;
    for (int i = kBehaviorPoolCount - 1; i >= 0; --i) m_slots[BehaviorPools + i].Destroy();
    for (int i = kAgendaPoolCount - 1; i >= 0; --i) m_slots[AgendaPools + i].Destroy();
}

// The animation host answers inertly with nothing but the animations linked.
#include "geometry/anim/AnimPlayer.h"

int main() {
    AnimHost& host = TheAnimHost();
    host.PostMessage(1, 2, 3, -1);
    host.CommitRootOffset(nullptr);
    const bool ok = host.TickTime() == 1.0f / 30.0f && host.PreviousTickRate() == 30.0f &&
                    !host.NotifiesEveryLoop(nullptr) && !host.MakeSymbolSource();
    return ok ? 0 : 1;
}

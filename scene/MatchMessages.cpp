#include "scene/MatchMessages.h"

namespace {

class InertMatchMessages : public MatchMessages {
public:
    bool QueueListed(int, int) override { return false; }
    bool QueuePrefixed(const char*, int, int, int) override { return false; }
    void SetShotText(const char*) override {}
    void ShowScore(int, int) override {}
};

InertMatchMessages g_inert;
MatchMessages* g_installed = nullptr;

}  // namespace

MatchMessages& TheMatchMessages() {
    return g_installed ? *g_installed : g_inert;
}

MatchMessages* SetMatchMessages(MatchMessages* port) {
    MatchMessages* previous = g_installed;
    g_installed = port;
    return previous;
}

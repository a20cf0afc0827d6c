#pragma once
// Reported messages vanish; a fatal end of the process throws Ended back to
// the caller when one is given. For fuzz targets and benchmarks, which keep
// nothing of what is reported.
#include <type_traits>

#include "app/core/ProcessHost.h"

template <class Ended = void>
class QuietProcessHost final : public ProcessHost {
public:
    bool ShowMessage(const char*) override { return true; }
    void BeforeEndProcess(int) override {
        if constexpr (!std::is_void_v<Ended>) throw Ended{};
    }
};

template <class Ended = void>
void InstallQuietProcessHost() {
    InstallGamePort<ProcessHost>(GameSingletons::ProcessPort, new QuietProcessHost<Ended>);
}

// Feeds arbitrary bytes to the animation-file reader and the assembly-file
// line parser. The first byte picks the reader: odd for an animation file,
// which is then posed at every frame and played on a model of twenty
// components; even for assembly lines, whose hand-overs are then checked.
// Fatal reports end the input instead of the process.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/core/AppContext.h"
#include "geometry/anim/AnimLibrary.h"
#include "geometry/anim/AnimPlayer.h"
#include "geometry/models/ModComp.h"
#include "tests/support/QuietProcessHost.h"

namespace {

struct Ended {};

struct Owner : ModelOwner {
    Owner() {
        components = std::make_unique<ModComp[]>(kMaxAnimTracks);
        componentCount = kMaxAnimTracks;
    }
    int ModelOwnerId() const override { return 1; }
};

// Keywords "id_MSG_S..." hand over; any other symbol is a message id.
struct Symbols : AnimSymbolSource {
    void LoadPlanSymbols() override {}
    int32_t LookupSymbol(const char* name) const override {
        return name[7] == 'S' ? kHandOverMessage
                              : static_cast<int32_t>(static_cast<unsigned char>(name[7])) - 64;
    }
};

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    InstallQuietProcessHost<Ended>();
}

void Play(AnimClipSet* set) {
    AnimAssembly a;
    auto s = std::make_unique<AnimSegment>();
    s->animation = set;
    s->startFrame = static_cast<int16_t>(set->frameCount - 1);
    s->endFrame = 0;
    s->standardFps = 90.0f;
    s->fastFps = 0.3f;
    s->loopCount = 2;
    a.segments[0] = std::move(s);
    a.segmentCount = 1;
    a.AddTrigger(0, 1, "id_MSG_A", 1, nullptr, -1, -1);
    Owner owner;
    AnimPlayer player;
    player.Bind(&owner);
    player.Play(&a);
    for (int i = 0; i < 40 && player.GetState() == kAnimPlaying; ++i) player.Update();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    if (size < 1) return 0;
    AnimLibrary library;
    try {
        if (data[0] % 2 == 1) {
            AnimClipSet* set =
                LoadAnimationBytes({data + 1, size - 1}, "fuzz", &library, &AnimLibrary::AddAnimation);
            if (set) {
                float m[16] = {};
                for (int t = 0; t < set->trackCount; ++t) {
                    for (int f = -1; f <= set->frameCount; ++f) {
                        set->tracks[t].SetPose(m, static_cast<int16_t>(f));
                        set->tracks[t].UpdatePose(m, static_cast<int16_t>(f));
                    }
                }
                Play(set);
            }
        } else {
            Symbols symbols;
            AnimScriptTable& table = *library.scripts;
            table.texts = {"AA_", "id_MSG_"};
            table.parser = &symbols;
            std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
            size_t begin = 0;
            while (begin <= text.size()) {
                size_t end = text.find_first_of("\r\n", begin);
                if (end == std::string::npos) end = text.size();
                // Lines come from the file layer at most 256 characters long.
                table.ParseLine(text.substr(begin, std::min<size_t>(end - begin, 256)).c_str());
                begin = end + 1;
            }
            // Hand-overs only: binding segments would open files named by the input.
            for (int i = 0; i < table.count; ++i) {
                AnimDB& a = *table.assemblies[i];
                for (int t = 0; t < a.triggerCount; ++t) {
                    if (a.triggers[t]->sync)
                        a.CheckSync(*a.triggers[t],
                                    library.FindAssembly(a.triggers[t]->sync->targetName.c_str()));
                }
            }
        }
    } catch (const Ended&) {
    }
    return 0;
}

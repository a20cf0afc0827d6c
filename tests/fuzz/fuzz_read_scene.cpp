// Random text as a scene in its record form, then through the object lookup
// and into a compile that uses the scene.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plantools/Compile.h"
#include "plantools/SceneCompile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ortex::cc::Scene scene;
    std::string error;
    const bool ok = ortex::cc::read_scene(text, scene, &error);
    if (ok != error.empty()) __builtin_trap();
    if (!ok) return 0;
    for (const auto& object : scene.objects) {
        if (object.type < 0 || static_cast<size_t>(object.type) >= scene.types.size()) __builtin_trap();
        if (object.collision_objects.size() > 8) __builtin_trap();
    }
    const int32_t object = scene.types.empty() ? -1 : scene.object_for_plan(scene.types[0].name);
    ortex::cc::OriginalSymbols symbols;
    ortex::cc::CompileOptions options;
    options.dialect = 3;
    options.scene = &scene;
    options.object = static_cast<int16_t>(object < 0 ? 0 : object);
    ortex::cc::compile("{DO_ACTION id_ACF_SendMessage _BROADCAST_ id_MSG_Hello}\nEND_PLAN\n", symbols,
                       options);
    return 0;
}

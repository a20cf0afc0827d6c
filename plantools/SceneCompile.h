#pragma once
// The two ways to make a scene: from a configuration text of DefineObject,
// SetPlans and SetCollisionObjs lines, collecting each type's messages from
// the sources of its plans; or from the record form, a line-based dump.
#include <string>
#include <string_view>

#include "plantools/Compile.h"
#include "plantools/OriginalImage.h"
#include "plantools/Scene.h"

namespace ortex::cc {

bool compile_scene(std::string_view text, const OriginalSymbols& symbols, const PlanSourceFn& plan_source,
                   Scene& scene, std::string* error);
bool read_scene(std::string_view text, Scene& scene, std::string* error);

}  // namespace ortex::cc

#pragma once
// The symbol files of the game folder read the way the original 1999
// compiler's loader read them: its tokenizer, its stale token buffer and its
// numbering quirks included.
#include <string>
#include <vector>

#include "plantools/OriginalImage.h"
#include "plantools/Scene.h"
#include "plantools/Symbols1996.h"

namespace ortex::cc {

inline constexpr size_t kSymbolLimit1999 = 17999;

// Uses the reserved-ids header, the ids header, the animation assembly list
// and the sound list of the files. Appends its notes to warnings; fails with
// a standard runtime error.
SymbolRecords parse_symbols_1999(const SymbolFiles& files, const std::vector<SceneObject>* objects,
                                 std::vector<std::string>& warnings);

}  // namespace ortex::cc

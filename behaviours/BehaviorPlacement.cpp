/*
 * Prints a notice to stderr once per distinct text, remembering earlier texts in a function-local
 * set.
 */
#include "behaviours/BehaviorPlacement.h"

#include <cstdio>
#include <set>
#include <string>

void ReportPlacementNotBuilt(const char* what) {
    static std::set<std::string> told;
    if (!told.insert(what).second) return;
    std::fprintf(stderr, "Placing a behaviour's owner (%s) is not built yet.\n", what);
}

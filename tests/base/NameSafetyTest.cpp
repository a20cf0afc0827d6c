/*
 * Puts each name to NameStaysInFolder twice, as a single name and as a relative path, with both
 * slashes treated as separators.
 */
#include <gtest/gtest.h>

#include "base/NameSafety.h"

namespace {

TEST(NameSafety, SingleNamesAndRelativePaths) {
    struct Case {
        const char* name;
        bool plain;  // as a single name
        // Only a whole ".." component is refused: "a..b" passes as a path, "Models\\..\\x" does
        // not, though it would end inside the folder.
        bool path;   // as a relative path
    } cases[] = {
        {"CHEER", true, true},
        {"", true, false},
        {"Models\\ARNDRO.wbm", false, true},
        {"a/b", false, true},
        {"..", false, false},
        {"a..b", false, true},
        {"Models\\..\\x", false, false},
        {"..\\x", false, false},
        {"\\root", false, false},
        {"/root", false, false},
        {"C:x", false, false},
        {"dir\\", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameStaysInFolder(c.name, false), c.plain) << c.name;
        EXPECT_EQ(NameStaysInFolder(c.name, true), c.path) << c.name;
    }
}

}  // namespace

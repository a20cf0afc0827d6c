/*
 * Holds PrintableName to a table of pairs: printable ASCII comes back unchanged, other bytes as \x
 * and two hex digits, and a name of 200 characters is cut to 160 plus three dots.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/PrintableName.h"

TEST(PrintableName, EscapesWhatIsNotPrintableAsciiAndCutsRunaways) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Data\\DftKeybd.cfg", "Data\\DftKeybd.cfg"},
        {std::string("R\xFD&e\x80", 5), "R\\xFD&e\\x80"},
        {std::string("a\0b\r\n\x7F", 6), "a\\x00b\\x0D\\x0A\\x7F"},
        {"", ""},
        // A backslash that would read as an escape is escaped itself.
        {"Data\\x41B.txt", "Data\\x5Cx41B.txt"},
        {"Data\\xray.txt", "Data\\xray.txt"},
        {std::string(200, 'x'), std::string(160, 'x') + "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(PrintableName(c.in), c.out) << c.in;
}

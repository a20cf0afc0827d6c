#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The advertisements the jumbotron picks from: one picture name a line of a
// list file in the data folder; lines beginning with '#' are comments.
class JumbotronAdList {
public:
    // Appends the entries of the file. A file that cannot be opened is fatal.
    bool Load(const char* name);
    void Clear() { entries.clear(); }
    // Copies a name picked by the calendar second into out: 1 when copied, 0
    // when the list is empty (out is then empty) or the name does not fit.
    // Reseeds the shared random stream.
    int Pick(char* out, size_t size);
    const std::vector<std::string>& Entries() const { return entries; }

private:
    std::vector<std::string> entries;
};

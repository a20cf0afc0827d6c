#pragma once
// A standalone SVG picture of the home margins' distribution, one bar colour
// for each table, as shares of that table's matches.
#include <string>
#include <vector>

#include "app/stats/BatchTable.h"

namespace batchstats {

struct PictureSide {
    std::string label;  // "A: part0.csv ..." as the legend shows it
    const BatchTable* table = nullptr;
};
std::string MarginsSvg(const std::vector<PictureSide>& sides);

// Text as XML character data: markup escaped, and every byte that is not
// valid UTF-8 or not allowed in XML shown as '?'.
std::string XmlText(const std::string& text);

}  // namespace batchstats

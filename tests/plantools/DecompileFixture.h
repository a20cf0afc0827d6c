#pragma once
// The decompiler's symbol context for the tests: the compiler tests' enum
// header read into a SymbolTable, plus a word-list builder.
#include <string>
#include <vector>

#include "plantools/Decompile.h"
#include "plantools/SymbolTable.h"
#include "tests/plantools/CompileFixture.h"
#include "tools/writers/TempDir.h"

namespace plantest {

// Dialects 0 and 1 read the header the 1996 way; dialects 2 and 3 take the
// same records, so that the tests of both rules share their symbols.
inline const ortex::SymbolTable& Table(uint8_t dialect) {
    static const auto make = [](uint8_t d) {
        ortex::SymbolTable table;
        table.dialect = d;
        if (d == 2 || d == 3) {
            ortex::add_reserved_ids(table, Symbols(false));
            return table;
        }
        writers::TempDir dir;
        writers::WriteFileText(dir.Path() / "enumIDs.h", kEnumHeader);
        std::string error;
        if (!ortex::fill_vocabulary(table, dir.File("enumIDs.h"), "", "", "", &error))
            throw std::runtime_error(error);
        return table;
    };
    static const ortex::SymbolTable tables[4] = {make(0), make(1), make(2), make(3)};
    return tables[dialect & 3];
}

// Flat text of the fixer's configuration (or the given options).
inline std::string Decompiled(const std::vector<uint32_t>& words, uint8_t dialect = 0,
                              const ortex::DecompileOptions& options = {}, bool* ok = nullptr,
                              std::string* error = nullptr) {
    std::string out, local;
    const bool result = ortex::tools::decompile(words, Table(dialect), options, out, &local);
    if (ok != nullptr) *ok = result;
    if (error != nullptr) *error = local;
    return result ? out : "ERROR: " + local;
}

}  // namespace plantest

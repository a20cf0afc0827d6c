// Random word streams through the decompiler in every dialect and form, with
// the round trip on in the 1996 dialects. The first byte picks the options.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plantools/Decompile.h"
#include "plantools/Symbols1996.h"

namespace {

constexpr const char* kHeader =
    "enum ID_MSG { id_MSG_None, id_MSG_Hello };\n"
    "enum Behavior_IDs { id_BEH_Idle, id_BEH_Foo };\n"
    "enum ActionFunctionIDs { id_ACF_None, id_ACF_SendMessage, id_ACT_Jump };\n"
    "enum InteractorSetParamFnIDs { id_SET_None, id_SET_InteractorName };\n"
    "enum Pronouns { id_PRN_Self, id_PRN_Ball };\n";

const ortex::cc::OriginalSymbols& Symbols() {
    static const ortex::cc::OriginalSymbols symbols = [] {
        ortex::cc::SymbolFiles files;
        files.enum_ids = std::string(kHeader);
        return ortex::cc::parse_symbols_1996(files, false);
    }();
    return symbols;
}

// The first call builds the tables of all four dialects, and the mask keeps the index in range for
// any byte.
const ortex::SymbolTable& Table(uint8_t dialect) {
    static const auto make = [](uint8_t d) {
        ortex::SymbolTable table;
        table.dialect = d;
        ortex::add_reserved_ids(table, Symbols());
        // The header text has no object names, so this one is added by hand to match the first
        // object of TestScene(); id_OBJ_B stays out of the table.
        table.add_symbol("id_OBJ_A", 0, "Objects");
        return table;
    };
    static const ortex::SymbolTable tables[4] = {make(0), make(1), make(2), make(3)};
    return tables[dialect & 3];
}

const ortex::cc::Scene& TestScene() {
    static const ortex::cc::Scene scene = [] {
        ortex::cc::Scene s;
        s.types.push_back({"A", {}, {"id_MSG_Wake", "id_MSG_Sleep"}});
        // id_MSG_Sleep is listed by both types at different positions, second in the one above and
        // first here.
        s.types.push_back({"B", {}, {"id_MSG_Sleep"}});
        s.objects.push_back({"id_OBJ_A", 0, {}});
        s.objects.push_back({"id_OBJ_B", 1, {}});
        return s;
    }();
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    std::vector<uint32_t> words;
    // Words start after the flags byte and are put together low byte first, so 01 02 03 04 becomes
    // 0x04030201. One to three bytes left at the end are dropped: a size of 8 gives one word, as
    // the next would need 9. The casts keep a high top byte from being shifted into the sign bit
    // of an int.
    for (size_t i = 1; i + 4 <= size; i += 4) {
        words.push_back(uint32_t{data[i]} | uint32_t{data[i + 1]} << 8 | uint32_t{data[i + 2]} << 16 |
                        uint32_t{data[i + 3]} << 24);
    }
    static const ortex::PlanBehaviourMap plans{{"A", {"One", "Two"}}};
    ortex::DecompileOptions options;
    const uint8_t dialect = flags & 3;
    options.annotate = (flags & 4) != 0;
    options.positions = (flags & 8) != 0;
    options.header = (flags & 16) != 0;
    options.crlf = (flags & 32) != 0;
    options.braced = (flags & 64) != 0;
    options.plan_behaviours = &plans;
    // Bit 7 has two meanings. In dialects 2 and 3 it picks the object, so flags 0x02 give -1 and
    // 0x82 give 0; in dialects 0 and 1 it turns on the check against Symbols().
    if (dialect >= 2) {
        options.scene = &TestScene();
        options.object = static_cast<int16_t>((flags >> 7) - 1);
    } else if (flags & 128) {
        options.verify_symbols = &Symbols();
    }
    std::string out, error;
    ortex::tools::decompile(words, Table(dialect), options, out, &error);
    return 0;
}

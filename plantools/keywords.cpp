/*
 * Translates between plan keywords and their node ids in both directions, and lists the words each
 * dialect accepts. The switch goes from id to text without regard to dialect, while the keyword
 * tables go from text to id and are picked by dialect number. Both sides draw their ids from
 * node_ids, so they agree as long as a new keyword is added to the constants, the switch and the
 * tables that need it. Each table is a function-local static, built on first use and returned by
 * reference, so callers can hold the reference for the rest of the run.
 */
#include "plantools/keywords.h"

namespace ortex {

const char* node_id_name(std::uint32_t node_id) {
    namespace n = node_ids;
    switch (node_id) {
        case n::SET_COLLISION_INTERACTOR:
            return "SET_COLLISION_INTERACTOR";
        case n::SET_MESSAGE_INTERACTOR:
            return "SET_MESSAGE_INTERACTOR";
        case n::SET_LOC_COLLISION_INTERACTOR:
            return "SET_LOC_COLLISION_INTERACTOR";
        case n::SET_LOC_MESSAGE_INTERACTOR:
            return "SET_LOC_MESSAGE_INTERACTOR";
        // SET_NET_COLLISION_INTERACTOR has no case of its own: its id is also 0x50002, and a
        // duplicate case label would not compile. Going from that keyword to its id and back
        // therefore yields SET_NET_MESSAGE_INTERACTOR.
        case n::SET_NET_MESSAGE_INTERACTOR:
            return "SET_NET_MESSAGE_INTERACTOR";
        case n::ADD_AGENDA_ITEM:
            return "ADD_AGENDA_ITEM";
        case n::REMOVE_AGENDA_ITEM:
            return "REMOVE_AGENDA_ITEM";
        case n::SET_AGENDA_ITEM_PARAM:
            return "SET_AGENDA_ITEM_PARAM";
        case n::SET_TIMEOUTMSG:
            return "SET_TIMEOUTMSG";
        case n::GLOBAL_INTERACTORS:
            return "GLOBAL_INTERACTORS";
        case n::CHANGE_OF_PLAN:
            return "CHANGE_OF_PLAN";
        case n::CHANGE_TO_BEHAVIOR:
            return "CHANGE_TO_BEHAVIOR";
        case n::CHANGE_TO_NEW_BEHAVIOR:
            return "CHANGE_TO_NEW_BEHAVIOR";
        case n::DECLARE_BEHAVIOR:
            return "DECLARE_BEHAVIOR";
        case n::DECLARE_LOCAL_REALS:
            return "DECLARE_LOCAL_REALS";
        case n::SET_BEHAVIOR_PARAM:
            return "SET_BEHAVIOR_PARAM";
        case n::SET_INTERACTOR_PARAM:
            return "SET_INTERACTOR_PARAM";
        case n::DO_ACTION:
            return "DO_ACTION";
        case n::DO_LOCAL_ACTION:
            return "DO_LOCAL_ACTION";
        case n::DO_NET_ACTION:
            return "DO_NET_ACTION";
        case n::DECIDE_BY_AMONG:
            return "DECIDE_BY_AMONG";
        case n::DECIDE_BY_WITH_AMONG:
            return "DECIDE_BY_WITH_AMONG";
        case n::SET_DEBUG:
            return "SET_DEBUG";
        case n::SET_TRACE:
            return "SET_TRACE";
        case n::Enable:
            return "Enable";
        case n::Block:
            return "Block";
        case n::DataBlock:
            return "DataBlock";
        case n::END_PLAN:
            return "END_PLAN";
        default:
            return nullptr;
    }
}

namespace cc {

namespace {

// Takes the text and the id from one word, so a row cannot pair a name with another keyword's id,
// and a word without a node_ids constant fails to compile.
#define ORTEX_ROW(kw)     \
    KeywordRow {          \
#kw, node_ids::kw \
    }

// Two rows here share the id 0x50002, so names are unique but ids are not.
const KeywordRow k1996Rows[] = {
    ORTEX_ROW(SET_COLLISION_INTERACTOR),
    ORTEX_ROW(SET_MESSAGE_INTERACTOR),
    ORTEX_ROW(SET_LOC_COLLISION_INTERACTOR),
    ORTEX_ROW(SET_NET_COLLISION_INTERACTOR),
    ORTEX_ROW(SET_LOC_MESSAGE_INTERACTOR),
    ORTEX_ROW(SET_NET_MESSAGE_INTERACTOR),
    ORTEX_ROW(ADD_AGENDA_ITEM),
    ORTEX_ROW(REMOVE_AGENDA_ITEM),
    ORTEX_ROW(SET_TIMEOUTMSG),
    ORTEX_ROW(GLOBAL_INTERACTORS),
    ORTEX_ROW(CHANGE_OF_PLAN),
    ORTEX_ROW(CHANGE_TO_BEHAVIOR),
    ORTEX_ROW(DECLARE_BEHAVIOR),
    ORTEX_ROW(DECLARE_LOCAL_REALS),
    ORTEX_ROW(SET_BEHAVIOR_PARAM),
    ORTEX_ROW(SET_INTERACTOR_PARAM),
    ORTEX_ROW(DO_ACTION),
    ORTEX_ROW(DO_LOCAL_ACTION),
    ORTEX_ROW(DO_NET_ACTION),
    ORTEX_ROW(DECIDE_BY_AMONG),
    ORTEX_ROW(DECIDE_BY_WITH_AMONG),
    ORTEX_ROW(SET_DEBUG),
    ORTEX_ROW(SET_TRACE),
    ORTEX_ROW(Enable),
    ORTEX_ROW(Block),
    ORTEX_ROW(DataBlock),
    ORTEX_ROW(END_PLAN),
};

// Against the 1996 rows, this drops the six LOC, LOCAL and NET forms and DECIDE_BY_WITH_AMONG, and
// adds SET_AGENDA_ITEM_PARAM and CHANGE_TO_NEW_BEHAVIOR: 27 - 7 + 2 = 22.
const KeywordRow k1999Rows[] = {
    ORTEX_ROW(SET_COLLISION_INTERACTOR),
    ORTEX_ROW(SET_MESSAGE_INTERACTOR),
    ORTEX_ROW(ADD_AGENDA_ITEM),
    ORTEX_ROW(REMOVE_AGENDA_ITEM),
    ORTEX_ROW(SET_AGENDA_ITEM_PARAM),
    ORTEX_ROW(SET_TIMEOUTMSG),
    ORTEX_ROW(GLOBAL_INTERACTORS),
    ORTEX_ROW(CHANGE_OF_PLAN),
    ORTEX_ROW(CHANGE_TO_BEHAVIOR),
    ORTEX_ROW(CHANGE_TO_NEW_BEHAVIOR),
    ORTEX_ROW(DECLARE_BEHAVIOR),
    ORTEX_ROW(DECLARE_LOCAL_REALS),
    ORTEX_ROW(SET_BEHAVIOR_PARAM),
    ORTEX_ROW(SET_INTERACTOR_PARAM),
    ORTEX_ROW(DO_ACTION),
    ORTEX_ROW(DECIDE_BY_AMONG),
    ORTEX_ROW(SET_DEBUG),
    ORTEX_ROW(SET_TRACE),
    ORTEX_ROW(Enable),
    ORTEX_ROW(Block),
    ORTEX_ROW(DataBlock),
    ORTEX_ROW(END_PLAN),
};

#undef ORTEX_ROW

const std::vector<KeywordRow>& keywords_1999() {
    static const std::vector<KeywordRow> table(std::begin(k1999Rows), std::end(k1999Rows));
    return table;
}

// Derived from the 1999 table by filtering on the id, so a row added there shows up here too
// unless it is also excluded.
const std::vector<KeywordRow>& keywords_1998() {
    static const std::vector<KeywordRow> table = [] {
        std::vector<KeywordRow> rows;
        for (const KeywordRow& row : keywords_1999()) {
            if (row.node_id != node_ids::SET_AGENDA_ITEM_PARAM) rows.push_back(row);
        }
        return rows;
    }();
    return table;
}

}  // namespace

const std::vector<KeywordRow>& keywords_1996() {
    static const std::vector<KeywordRow> table(std::begin(k1996Rows), std::end(k1996Rows));
    return table;
}

const std::vector<KeywordRow>& keywords_for(std::uint8_t dialect) {
    switch (dialect) {
        case 2:
            return keywords_1998();
        case 3:
            return keywords_1999();
        default:
            return keywords_1996();
    }
}

const std::vector<SpecialName>& special_names() {
    static const std::vector<SpecialName> table = [] {
        // These six names contain letters that parse_number rejects, so their values can only come
        // from this table.
        std::vector<SpecialName> rows = {
            {"_BROADCAST_", 0xFFFF},        {"_STRAIGHTAHEAD_", 0xABCDABCD}, {"_TEMPORARILY_", 0xABCDABCC},
            {"_MESSAGE_DATA_", 0xABCDABCE}, {"_NO_BEH_CHANGE_", 0xABCDABCB}, {"_PREVIOUS_BEH_", 0xABCDABCA},
        };
        // The bound is inclusive: "_0_" to "_50_" make 51 rows, which with the six above gives 57.
        // Each value equals the number between the underscores, the same result parse_number gives
        // for such a token.
        for (std::uint32_t n = 0; n <= 50; ++n) {
            rows.push_back({"_" + std::to_string(n) + "_", n});
        }
        return rows;
    }();
    return table;
}

}  // namespace cc
}  // namespace ortex

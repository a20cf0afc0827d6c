#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ortex {

// Words of the binary plan stream that are not node ids.
constexpr std::uint32_t kInstructionMarker = 0xABCDEFFF;
constexpr std::uint32_t kStringMarker = 0xABCDEFFE;

// The node id of every keyword of either keyword table.
namespace node_ids {
constexpr std::uint32_t SET_COLLISION_INTERACTOR = 0x30000;
constexpr std::uint32_t SET_MESSAGE_INTERACTOR = 0x50000;
constexpr std::uint32_t SET_LOC_COLLISION_INTERACTOR = 0x30001;
// The original compiler gave this keyword the id of SET_NET_MESSAGE_INTERACTOR,
// and shipped plans hold it that way.
constexpr std::uint32_t SET_NET_COLLISION_INTERACTOR = 0x50002;
constexpr std::uint32_t SET_LOC_MESSAGE_INTERACTOR = 0x50001;
constexpr std::uint32_t SET_NET_MESSAGE_INTERACTOR = 0x50002;
constexpr std::uint32_t ADD_AGENDA_ITEM = 0x1A0001;
constexpr std::uint32_t REMOVE_AGENDA_ITEM = 0x1A0003;
constexpr std::uint32_t SET_AGENDA_ITEM_PARAM = 0x1A0004;
constexpr std::uint32_t SET_TIMEOUTMSG = 0x1A0002;
constexpr std::uint32_t GLOBAL_INTERACTORS = 0x1B0000;
constexpr std::uint32_t CHANGE_OF_PLAN = 0x160000;
constexpr std::uint32_t CHANGE_TO_BEHAVIOR = 0x70002;
constexpr std::uint32_t CHANGE_TO_NEW_BEHAVIOR = 0x70005;
constexpr std::uint32_t DECLARE_BEHAVIOR = 0x70000;
constexpr std::uint32_t DECLARE_LOCAL_REALS = 0x160001;
constexpr std::uint32_t SET_BEHAVIOR_PARAM = 0x70003;
constexpr std::uint32_t SET_INTERACTOR_PARAM = 0x180001;
constexpr std::uint32_t DO_ACTION = 0x180000;
constexpr std::uint32_t DO_LOCAL_ACTION = 0x180002;
constexpr std::uint32_t DO_NET_ACTION = 0x180003;
constexpr std::uint32_t DECIDE_BY_AMONG = 0x170000;
constexpr std::uint32_t DECIDE_BY_WITH_AMONG = 0x170001;
constexpr std::uint32_t SET_DEBUG = 0x60001;
constexpr std::uint32_t SET_TRACE = 0x60002;
constexpr std::uint32_t Enable = 0x80000000;
constexpr std::uint32_t Block = 0x40000000;
constexpr std::uint32_t DataBlock = 0x20000000;
constexpr std::uint32_t END_PLAN = 0xFFFF0000;
}  // namespace node_ids

// The keyword text of a node id, whatever the dialect; null for an id that no
// keyword carries. 0x50002 names SET_NET_MESSAGE_INTERACTOR.
const char* node_id_name(std::uint32_t node_id);

namespace cc {

struct KeywordRow {
    const char* name;  // exact case: Enable, Block and DataBlock are mixed case
    std::uint32_t node_id;
};

struct SpecialName {
    std::string name;
    std::uint32_t value;
};

// The 27-row table of the 1996 rules.
const std::vector<KeywordRow>& keywords_1996();
// 3: the 22-row 1999 table; 2: the same without SET_AGENDA_ITEM_PARAM (21 rows);
// any other dialect: the 1996 table.
const std::vector<KeywordRow>& keywords_for(std::uint8_t dialect);
// The 57 names the compilers accept beside the game's symbols.
const std::vector<SpecialName>& special_names();

}  // namespace cc
}  // namespace ortex

#include "behaviours/base/AgendaItem.h"

// Defined here so that the class's type information lives with the base the
// scene links, not with the item classes above it.
AgendaItem::~AgendaItem() = default;

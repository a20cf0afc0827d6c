/*
 * Tests whether a plan operand carries the run-time pronoun tag.
 */
#include "plans/ActionTerms.h"

#include "plans/PlanCall.h"

namespace plan {

bool IsPronounOperand(const PlanCall& call, int i) {
    // The unsigned cast makes the shift bring in zeros, not sign bits: 0xFEDC0003 gives 0xFEDC.
    return call.Has(i) && (static_cast<uint32_t>(call.Int(i)) >> 16) == kRunTimePronounTag;
}

}  // namespace plan

#pragma once
// What a behaviour's or a plan's set-up, decoding or run throws: a malformed
// instruction or plan, or a path that needs the plan layer where there is none. The text is the
// message the catcher reports as it stands.
#include <stdexcept>

class PlanError : public std::runtime_error {
public:
    explicit PlanError(const char* text) : std::runtime_error(text) {}
};

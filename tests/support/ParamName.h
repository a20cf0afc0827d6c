#pragma once
// Readable names for the cases of a parameterised test.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace testsupport {

// A test name from any text: letters and digits stay, anything else becomes '_'.
inline std::string ParamName(std::string_view text) {
    std::string name(text.empty() ? std::string_view("empty") : text);
    for (char& c : name) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!keep) c = '_';
    }
    return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for a case struct with a
// text field naming the case: NameFrom<&Case::name>().
template <auto Field>
struct NameFrom {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return ParamName(info.param.*Field);
    }
};

}  // namespace testsupport

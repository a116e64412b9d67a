#pragma once

// Rows of a table test carry a `name`: it names the case (CaseName, for
// INSTANTIATE_TEST_SUITE_P) and is what a failure prints of the row. A row
// type sits in its test file's unnamed namespace, where argument-dependent
// lookup looks, so each such file says `using test::PrintTo;` there.

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace pd::test {

template <class Row>
concept NamedRow = requires(const Row& row) {
    {std::string(row.name)};
};

template <NamedRow Row>
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// Names a parameterised case after the `name` member of its row; what a test
// name may not hold (a dot, a dash, a space) becomes '_'.
struct CaseName {
    template <NamedRow Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        std::string name(info.param.name);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    }
};

}  // namespace pd::test

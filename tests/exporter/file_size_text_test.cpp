// The size shown beside a linked file.

#include "exporter/file_size_text.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pd {
namespace {

using test::PrintTo;

// Compares the text FileSizeText gives for a byte count with the exact text expected, one table
// row per test. The count is a double, so the table can also hold values that are no size at all,
// such as NaN and infinity.
struct SizeCase {
    const char* name;
    double bytes;
    const char* text;
};

class FileSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FileSize, ReadsAsAPersonWouldSayIt) { EXPECT_EQ(FileSizeText(GetParam().bytes), GetParam().text); }

// Counts below 1024 are written whole, with the singular for 1; from there one decimal is kept, as
// in 1536 / 1024 = 1.5. TB is the last unit, so 2048 of them stay TB. A value that is no size
// gives an empty text.
INSTANTIATE_TEST_SUITE_P(Sizes, FileSize,
                         ::testing::Values(SizeCase{"zero", 0, "0 bytes"}, SizeCase{"one", 1, "1 byte"},
                                           SizeCase{"just_below_a_kilobyte", 1023, "1023 bytes"},
                                           SizeCase{"a_kilobyte", 1024, "1.0 KB"},
                                           SizeCase{"one_and_a_half", 1536, "1.5 KB"},
                                           // Would round to "1024.0 KB": the next unit instead.
                                           SizeCase{"rounds_up_a_unit", 1048575, "1.0 MB"},
                                           SizeCase{"megabytes", 12.5 * 1048576, "12.5 MB"},
                                           SizeCase{"gigabytes", 3.0 * 1073741824, "3.0 GB"},
                                           SizeCase{"beyond_the_last_unit", 2048.0 * 1099511627776, "2048.0 TB"},
                                           SizeCase{"negative", -1, ""}, SizeCase{"not_a_number", std::nan(""), ""},
                                           SizeCase{"infinite", INFINITY, ""}),
                         test::CaseName());

}  // namespace
}  // namespace pd

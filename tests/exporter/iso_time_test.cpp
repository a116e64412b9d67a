#include "exporter/iso_time.h"

#include <gtest/gtest.h>

#include <limits>

namespace pd {
namespace {

// The pages' times are the list's, to the second, in ISO 8601.
TEST(IsoTime, WritesTheListsTimeInIsoForm) {
    const struct {
        double t;
        const char* text;
    } rows[] = {
        {0, ""},
        {-1, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
        {253402300800, ""},  // the year 10000
        {1, "1970-01-01T00:00:01Z"},
        {86399.9, "1970-01-01T23:59:59Z"},     // the rest of a second is dropped
        {86399.9996, "1970-01-02T00:00:00Z"},  // nearest millisecond is the next day
        {951782400 + 3723, "2000-02-29T01:02:03Z"},
        {1700000000.987654, "2023-11-14T22:13:20Z"},
        {253402300799, "9999-12-31T23:59:59Z"},
    };
    for (const auto& row : rows) EXPECT_EQ(IsoTime(row.t), row.text) << row.t;
}

}  // namespace
}  // namespace pd

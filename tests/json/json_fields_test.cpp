/*
 * Checks the getters that read a member by name and fall back to an empty text, 0 or none instead
 * of failing. One table runs each key through the string, number and object getters, so the rules
 * for one stored value can be compared side by side. The second test ties JsonGetNumber and
 * JsonNumber to StrToFloatDef.
 */
#include "json/json_fields.h"
#include "json/json_document.h"
#include "text/str_to_float_def.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace pd {
namespace {

using namespace Qt::Literals::StringLiterals;

// Spaces around a number in a string are accepted, so " 42 " reads as 42, but a tab, a hex prefix,
// a comma or an inner space makes it 0. Booleans also read as 0 although their text is kept.
TEST(JsonFields, ReadingRules) {
    const auto doc = JsonDocument::fromBytes(R"({
        "s": "text", "num": 1.50E+3, "numstr": " 42 ", "spaced": "4 2", "hex": "0x10", "tab": "\t5",
        "t": true, "f": false, "n": null, "o": {"k": "v"}, "a": [1], "dup": "one", "dup": "two",
        "ts": "86400", "empty": "", "comma": "12,5", "frac": 12.5})");
    const JsonValue o = doc->root();

    struct Case {
        const char* key;
        QString text;
        // 0 stands both for a missing member and for one that is not a number.
        double number;
        // True where JsonGetObject must return a value; an array does not qualify.
        bool object;
    };
    const std::vector<Case> cases = {
        {"s", u"text"_s, 0, false},       {"num", u"1.50E+3"_s, 1500, false}, {"numstr", u" 42 "_s, 42, false},
        {"spaced", u"4 2"_s, 0, false},   {"hex", u"0x10"_s, 0, false},       {"tab", u"\t5"_s, 0, false},
        {"t", u"true"_s, 0, false},       {"f", u"false"_s, 0, false},        {"n", u"null"_s, 0, false},
        {"o", QString(), 0, true},        {"a", QString(), 0, false},         {"dup", u"one"_s, 0, false},
        {"ts", u"86400"_s, 86400, false}, {"empty", QString(), 0, false},     {"missing", QString(), 0, false},
        {"S", QString(), 0, false},       {"comma", u"12,5"_s, 0, false},     {"frac", u"12.5"_s, 12.5, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonGetString(o, c.key), c.text) << c.key;
        EXPECT_EQ(JsonGetNumber(o, c.key), c.number) << c.key;
        EXPECT_EQ(JsonGetObject(o, c.key).isNone(), !c.object) << c.key;
    }
    EXPECT_TRUE(JsonGetArray(o, "a").isArray());
    EXPECT_TRUE(JsonGetArray(o, "o").isNone());
    // A none value as the parent is allowed and gives the same fallbacks as a missing member.
    EXPECT_EQ(JsonGetString(JsonValue(), "s"), QString());
    EXPECT_EQ(JsonGetNumber(JsonValue(), "s"), 0);
    EXPECT_TRUE(JsonGetObject(JsonValue(), "o").isNone());
    EXPECT_EQ(JsonGetString(o.member("a"), "s"), QString());  // an array has no members
}

// The list leans on the limits of double: 1e999 is too large, 4.9e-324 is about the smallest
// positive value, 2.4e-324 lies under half of that, and 9007199254740993 is 2^53 + 1, which a
// double cannot hold.
TEST(JsonFields, ANumberReadsAsItsTextWould) {
    // A JSON number is read from its bytes; it must give what its text gives
    // under StrToFloatDef's grammar, bit for bit, out-of-range values included.
    const std::vector<std::string> numbers = {
        "0",
        "-0",
        "1700000000.25",
        "0.1000000000000000055511151231257827",
        "1e999",
        "-1e999",
        "1e-400",
        "-1e-400",
        "4.9e-324",
        "2.4e-324",
        "2.2250738585072011e-308",
        "9007199254740993",
        "123456789012345678901234567890",
        "1E+3",
        "-2.5e-3",
        "1.7976931348623158e308",
    };
    for (const std::string& number : numbers) {
        const auto doc = JsonDocument::fromBytes("{\"t\":" + number + "}");
        const double expected = StrToFloatDef(JsonGetString(doc->root(), "t"), 0);
        const double read = JsonGetNumber(doc->root(), "t");
        // Compares bytes because == treats -0 and 0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0)
            << number << " read " << read << ", text gives " << expected;
        EXPECT_EQ(JsonNumber(doc->root().member("t")), read) << number;
    }
}

}  // namespace
}  // namespace pd

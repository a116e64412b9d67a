/*
 * Checks how a message's text is put together and how line breaks are unified. The table drives
 * ExtractMessageText with whole message objects, including malformed ones, which must give empty
 * text instead of failing. NormalizeLineBreaks is tested on its own, first with fixed cases and
 * then on random text against ReplaceThreeTimes, a simple version whose result is easy to reason
 * about.
 */
#include "records/message_text.h"

#include "json_helpers.h"
#include "qstring_printer.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <random>

namespace pd {
using namespace Qt::Literals::StringLiterals;
namespace {

struct MessageCase {
    const char* name;
    std::string_view message;  // JSON of the message object
    // Breaks here are always CR LF, both those between parts and those inside a part.
    QString expected;
};

using test::PrintTo;

// Empty fixture that carries the row type; each row becomes a test of its own.
class ExtractMessageTextTest : public ::testing::TestWithParam<MessageCase> {};

// Content counts only if its type is "text", in any ASCII case, and parts is an array. Parts are
// joined with CR LF, and an object or array part adds no text but keeps its place: "a", {"x":1},
// "b" gives a, two breaks, b. Escaped breaks become CR LF here as well, although JsonValue::text
// leaves them alone.
TEST_P(ExtractMessageTextTest, GivesTheJoinedParts) {
    const auto doc = test::Parse(GetParam().message);
    EXPECT_EQ(ExtractMessageText(doc->root()), GetParam().expected);
}

// clang-format off
const MessageCase kMessageCases[] = {
    {"TwoParts", R"({"content":{"content_type":"text","parts":["a","b"]}})", u"a\r\nb"_s},
    {"CapitalContentType", R"({"content":{"content_type":"TEXT","parts":["a","b"]}})", u"a\r\nb"_s},
    {"MixedCaseContentType", R"({"content":{"content_type":"tExT","parts":["a"]}})", u"a"_s},
    {"FullWidthContentType", R"({"content":{"content_type":"ＴＥＸＴ","parts":["a"]}})", QString()},
    {"OtherContentType", R"({"content":{"content_type":"code","parts":["a"]}})", QString()},
    {"ContentTypeWithSpace", R"({"content":{"content_type":"text ","parts":["a"]}})", QString()},
    {"NoContentType", R"({"content":{"parts":["a"]}})", QString()},
    {"NullContentType", R"({"content":{"content_type":null,"parts":["a"]}})", QString()},
    {"TextMemberIsNotRead", R"({"content":{"content_type":"text","text":"hello"}})", QString()},
    {"OneEmptyPart", R"({"content":{"content_type":"text","parts":[""]}})", QString()},
    {"StringThenEmpty", R"({"content":{"content_type":"text","parts":["a",""]}})", u"a\r\n"_s},
    {"ObjectPartKeepsSeparator", R"({"content":{"content_type":"text","parts":["a",{"x":1},"b"]}})", u"a\r\n\r\nb"_s},
    {"ArrayPartKeepsSeparator", R"({"content":{"content_type":"text","parts":["a",["c"],"b"]}})", u"a\r\n\r\nb"_s},
    {"NumberAndNull", R"({"content":{"content_type":"text","parts":[12,null]}})", u"12\r\nnull"_s},
    {"NumberAsWritten", R"({"content":{"content_type":"text","parts":[1.50E+3,true,false]}})", u"1.50E+3\r\ntrue\r\nfalse"_s},
    {"EscapedLf", R"({"content":{"content_type":"text","parts":["x\ny"]}})", u"x\r\ny"_s},
    {"EscapedCr", R"({"content":{"content_type":"text","parts":["x\ry"]}})", u"x\r\ny"_s},
    {"EscapedCrLf", R"({"content":{"content_type":"text","parts":["x\r\ny"]}})", u"x\r\ny"_s},
    {"EscapedLfCr", R"({"content":{"content_type":"text","parts":["x\n\ry"]}})", u"x\r\n\r\ny"_s},
    {"RawLf", "{\"content\":{\"content_type\":\"text\",\"parts\":[\"x\ny\"]}}", u"x\r\ny"_s},
    {"RawCr", "{\"content\":{\"content_type\":\"text\",\"parts\":[\"x\ry\"]}}", u"x\r\ny"_s},
    {"EmptyParts", R"({"content":{"content_type":"text","parts":[]}})", QString()},
    {"PartsIsObject", R"({"content":{"content_type":"text","parts":{"0":"a"}}})", QString()},
    {"PartsIsString", R"({"content":{"content_type":"text","parts":"a"}})", QString()},
    {"ContentIsString", R"({"content":"text"})", QString()},
    {"ContentIsNull", R"({"content":null})", QString()},
    {"NoContent", R"({"author":{"role":"user"}})", QString()},
    {"FirstContentWins", R"({"content":{"content_type":"code","parts":["a"]},"content":{"content_type":"text","parts":["b"]}})", QString()},
    {"FirstPartsWins", R"({"content":{"content_type":"text","parts":["a"],"parts":["b"]}})", u"a"_s},
    {"MessageIsArray", R"([{"content":{"content_type":"text","parts":["a"]}}])", QString()},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, ExtractMessageTextTest, ::testing::ValuesIn(kMessageCases), test::CaseName());

// A none value is a valid argument, so a caller need not check for a missing message first.
TEST(ExtractMessageText, NoMessageGivesEmptyText) { EXPECT_EQ(ExtractMessageText(JsonValue()), QString()); }

struct LineBreakCase {
    QString text;
    QString expected;
};

// A CR directly followed by LF is one break; any other CR or LF is a break of its own. So CR CR LF
// LF splits into CR, CR LF and LF and gives three breaks, and text that already uses CR LF comes
// back unchanged.
TEST(NormalizeLineBreaks, MakesEveryBreakCrLf) {
    const LineBreakCase cases[] = {
        {u""_s, u""_s},
        {u"abc"_s, u"abc"_s},
        {u"a\nb"_s, u"a\r\nb"_s},
        {u"a\rb"_s, u"a\r\nb"_s},
        {u"a\r\nb"_s, u"a\r\nb"_s},
        {u"a\n\rb"_s, u"a\r\n\r\nb"_s},
        {u"\r\r\n\n"_s, u"\r\n\r\n\r\n"_s},
        {u"\r"_s, u"\r\n"_s},
        {u"x\r\n\ry\n"_s, u"x\r\n\r\ny\r\n"_s},
    };
    for (const LineBreakCase& c : cases) {
        // Adds the input to a failure message, since the rows have no names.
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(NormalizeLineBreaks(c.text), c.expected);
    }
}

// The three whole-text replacements, written out the slow way.
QString ReplaceThreeTimes(QString text) {
    // The pair has to go first. If single CRs were replaced before it, CR LF would turn into two
    // line feeds and count as two breaks.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u"\r"_s, u"\n"_s);
    // By now no CR is left, so each LF can be widened without doubling an existing CR.
    text.replace(u"\n"_s, u"\r\n"_s);
    return text;
}

TEST(NormalizeLineBreaks, AgreesWithThreeReplacementsOnRandomText) {
    // The fixed seed makes a failure repeat on the next run with the same standard library.
    std::mt19937 random(12345);
    // CR and LF are listed twice, so four of six picks are breaks and runs such as CR CR LF come
    // up often. A braced list has no terminating zero, so std::size is 6 and each index from 0 to
    // 5 is a wanted character.
    const char16_t alphabet[] = {u'a', u'\r', u'\n', u'\r', u'\n', u' '};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
    // Starting at 0 includes the empty text.
    std::uniform_int_distribution<int> length(0, 12);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        // The length is drawn once, when the loop starts, and then counted down.
        for (int i = length(random); i > 0; --i) text += QChar(alphabet[pick(random)]);
        // ASSERT stops at the first mismatch, so one fault does not print thousands of failures.
        ASSERT_EQ(NormalizeLineBreaks(text), ReplaceThreeTimes(text)) << ::testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace pd

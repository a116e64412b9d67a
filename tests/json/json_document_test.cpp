/*
 * Pins down how JsonDocument turns raw bytes into values: which inputs it accepts, which of two
 * errors it throws for the rest, and what texts, members and positions an accepted document gives.
 * The acceptance table and the corpus replay go through Parse, which folds a read into an Outcome
 * and drops the document. The other tests call fromBytes directly, keep the document in a local
 * and walk it from root(), so an unexpected throw there ends that test as a failure.
 */
#include "json/json_document.h"
#include "base/failure.h"

#include "corpus_files.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace pd {
namespace {

using namespace Qt::Literals::StringLiterals;

// The two failures stay apart because the order of checks matters: a row whose bytes are both
// invalid UTF-8 and a cut-off string expects EncodingError, so bad encoding wins over bad syntax.
enum class Outcome { Parses, ParseError, EncodingError };

struct ParseCase {
    const char* name;
    // A std::string rather than a C string, so that rows with an embedded NUL keep their full
    // length; those rows are written with the s suffix for the same reason.
    std::string bytes;
    Outcome outcome;
};

// Nested(2) gives "[[]]", so the innermost array is empty and counts as a level. The depth must
// not be negative, since the cast would turn it into a huge length.
std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

// Only the two reader errors become outcomes. Any other exception passes through and fails the
// calling test, which the corpus replay relies on for files with no known prefix.
Outcome Parse(const std::string& bytes) {
    try {
        JsonDocument::fromBytes(bytes);
        return Outcome::Parses;
    } catch (const EncodingError&) {
        return Outcome::EncodingError;
    } catch (const JsonParseError&) {
        return Outcome::ParseError;
    }
}

// The input must hold one value of any kind, with only space, tab, CR and LF allowed around
// tokens, and one leading BOM skipped.
TEST(JsonDocument, AcceptsExactlyOneValue) {
    using namespace std::string_literals;
    // Raw literals hand their backslashes to the reader, while ordinary ones produce the bytes
    // themselves. The space after \0 and \x80 in some rows also ends the C++ escape, which would
    // otherwise swallow the digit 2. Nesting stops at 512 levels, even when the brackets balance.
    // The first "fill the index" row has 512 + 1 + 507 = 1020 bytes, so its 512 brackets alone
    // exceed half of that, 510.
    const std::vector<ParseCase> cases = {
        {"empty array", "[]", Outcome::Parses},
        {"whitespace around", " \t\r\n[ ]\r\n ", Outcome::Parses},
        {"scalar root", "42", Outcome::Parses},
        {"all literals", "[true,false,null]", Outcome::Parses},
        {"numbers", "[0,-0,1.5,-12e3,1E+2,3.25e-1]", Outcome::Parses},
        {"nested object", R"({"a":{"b":[1,{"c":"d"}]}})", Outcome::Parses},
        {"BOM then value", "\xEF\xBB\xBF[1]", Outcome::Parses},
        {"raw control characters in a string", "[\"a\x01\tb\r\nc\rd\ne\"]", Outcome::Parses},
        {"NUL inside a string", "[\"a\0b\"]"s, Outcome::Parses},
        {"all simple escapes", R"(["\" \\ \/ \b \f \n \r \t \u00e9 \uD83D"])", Outcome::Parses},
        {"depth 512", Nested(512), Outcome::Parses},
        {"depth 513", Nested(513), Outcome::ParseError},
        {"100000 open brackets", std::string(100000, '['), Outcome::ParseError},
        // More index words than half the bytes: 512 open brackets, then a value.
        {"open brackets fill the index", std::string(512, '[') + "1" + std::string(507, ' '), Outcome::ParseError},
        {"open brackets fill the index, then close", std::string(512, '[') + std::string(512, ']'), Outcome::Parses},
        {"empty file", "", Outcome::ParseError},
        {"blank file", " \r\n\t ", Outcome::ParseError},
        {"lone BOM", "\xEF\xBB\xBF", Outcome::ParseError},
        {"text after the value", "[1] x", Outcome::ParseError},
        {"two values", "[1][2]", Outcome::ParseError},
        {"trailing comma in array", "[1,]", Outcome::ParseError},
        {"trailing comma in object", R"({"a":1,})", Outcome::ParseError},
        {"truncated array", "[1, 2", Outcome::ParseError},
        {"cut inside a string", "[\"abc", Outcome::ParseError},
        {"cut inside an escape", "[\"ab\\", Outcome::ParseError},
        {"cut inside a unicode escape", "[\"ab\\u12", Outcome::ParseError},
        {"unknown escape", R"(["\x41"])", Outcome::ParseError},
        {"escaped apostrophe", R"(["\'"])", Outcome::ParseError},
        {"bad hex digit", R"(["\u12G4"])", Outcome::ParseError},
        {"leading zero", "[01]", Outcome::ParseError},
        {"plus sign", "[+1]", Outcome::ParseError},
        {"bare fraction", "[.5]", Outcome::ParseError},
        {"dot without digits", "[1.]", Outcome::ParseError},
        {"exponent without digits", "[1e]", Outcome::ParseError},
        {"NaN word", "[NaN]", Outcome::ParseError},
        {"misspelt literal", "[tru]", Outcome::ParseError},
        {"single quotes", "['a']", Outcome::ParseError},
        {"unquoted key", "{a:1}", Outcome::ParseError},
        {"missing colon", R"({"a" 1})", Outcome::ParseError},
        {"NUL between tokens", "[1,\0 2]"s, Outcome::ParseError},
        {"form feed between tokens", "[1,\f2]", Outcome::ParseError},
        {"comment", "[1] // c", Outcome::ParseError},
        {"invalid UTF-8 in a string", "[\"a\xFF\"]", Outcome::EncodingError},
        {"invalid UTF-8 between tokens", "[1,\x80 2]", Outcome::EncodingError},
        {"invalid UTF-8 in a broken file", "[\"\xC0\xAF", Outcome::EncodingError},
        {"overlong slash", "[\"\xC0\xAF\"]", Outcome::EncodingError},
        {"encoded surrogate", "[\"\xED\xA0\x80\"]", Outcome::EncodingError},
        {"above U+10FFFF", "[\"\xF4\x90\x80\x80\"]", Outcome::EncodingError},
        {"truncated sequence at the end", "[1]\xE3\x81", Outcome::EncodingError},
        {"UTF-16 with its BOM", "\xFF\xFE[\0]\0"s, Outcome::EncodingError},
        {"valid multi-byte text", "[\"日本語 😀 é\"]", Outcome::Parses},
    };
    for (const auto& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch, so the row's name is needed to tell
        // which one failed.
        EXPECT_EQ(Parse(c.bytes), c.outcome) << c.name;
    }
}

// Numbers keep their spelling, so 1.50E+3 does not become 1500, while escapes in strings are
// decoded.
TEST(JsonDocument, ValueTextsKeepTheFileText) {
    const auto doc = JsonDocument::fromBytes(
        R"(["abc", 1.50E+3, 7.0, -0, true, false, null, {"a":1}, [1], "", "x\"y\\z\/\t\u0041"])");
    std::vector<QString> texts;
    for (JsonValue v : doc->root().elements()) texts.push_back(v.text());
    // One entry per element, in file order. The object, the array and the empty string all expect
    // empty text, so text alone cannot tell these three apart.
    const std::vector<QString> expected = {u"abc"_s,
                                           u"1.50E+3"_s,
                                           u"7.0"_s,
                                           u"-0"_s,
                                           u"true"_s,
                                           u"false"_s,
                                           u"null"_s,
                                           QString(),
                                           QString(),
                                           QString(),
                                           QStringLiteral("x\"y\\z/\tA")};
    EXPECT_EQ(texts, expected);
}

// A raw break inside a string becomes CR LF, but an escaped one is kept as the exact character it
// names.
TEST(JsonDocument, LineBreaksInStrings) {
    struct Case {
        const char* name;
        std::string json;
        QString text;
    };
    // CR LF counts as one break and any other CR or LF as one each: in CR CR LF the first CR
    // stands alone and the pair follows, giving two. In these literals \n is a real line feed byte
    // and \\n is the two-character JSON escape.
    const std::vector<Case> cases = {
        {"raw CR LF", "\"a\r\nb\"", u"a\r\nb"_s},
        {"raw lone CR", "\"a\rb\"", u"a\r\nb"_s},
        {"raw lone LF", "\"a\nb\"", u"a\r\nb"_s},
        {"raw LF CR is two breaks", "\"a\n\rb\"", u"a\r\n\r\nb"_s},
        {"raw CR CR LF is two breaks", "\"a\r\r\nb\"", u"a\r\n\r\nb"_s},
        {"escaped LF stays LF", "\"a\\nb\"", u"a\nb"_s},
        {"escaped CR stays CR", "\"a\\rb\"", u"a\rb"_s},
        {"raw break at the end", "\"a\r\"", u"a\r\n"_s},
    };
    for (const auto& c : cases) {
        const auto doc = JsonDocument::fromBytes(c.json);
        EXPECT_EQ(doc->root().text(), c.text) << c.name;
    }
}

TEST(JsonDocument, UnicodeEscapesAreCodeUnits) {
    const auto doc = JsonDocument::fromBytes(R"(["\uD83D\uDE00", "\uD83D", "\udc00x", "\u00E9\u00e9", "😀"])");
    std::vector<QString> texts;
    for (JsonValue v : doc->root().elements()) texts.push_back(v.text());
    // ASSERT, because the fixed indices below would run past a shorter vector.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], QString::fromUtf8("😀"));
    EXPECT_EQ(texts[1], QString(QChar(0xD83D)));  // a lone surrogate is kept
    EXPECT_EQ(texts[2], QString(QChar(0xDC00)) + u'x');
    EXPECT_EQ(texts[3], QString::fromUtf8("éé"));
    // The escaped pair and the raw UTF-8 bytes must end in the same text.
    EXPECT_EQ(texts[4], texts[0]);
}

// Only the mark at the very start of the file is dropped. The same three bytes inside a string or
// a member name are content.
TEST(JsonDocument, AZeroWidthNoBreakSpaceStartingAStringIsKept) {
    const auto doc = JsonDocument::fromBytes("\xEF\xBB\xBF[\"\xEF\xBB\xBFx\", \"\\uFEFFy\", {\"\xEF\xBB\xBFk\": 1}]");
    EXPECT_EQ(doc->rootElement(0).text(), QString(QChar(0xFEFF)) + u'x');
    EXPECT_EQ(doc->rootElement(1).text(), QString(QChar(0xFEFF)) + u'y');
    EXPECT_EQ(doc->rootElement(2).member("\xEF\xBB\xBFk").text(), u"1"_s);
    // The mark is part of the name, so the name without it must not match.
    EXPECT_TRUE(doc->rootElement(2).member("k").isNone());
}

// A lookup returns the first member with that name, and case matters. Iteration shows every
// member, repeated names included.
TEST(JsonDocument, MembersKeepOrderAndDuplicates) {
    const auto doc = JsonDocument::fromBytes(
        R"({"title":"first","Title":"case","title":"second","t\u0069tle2":"escaped","":"empty","n":{"x":[1,2,{"y":3}]},"z":0})");
    const JsonValue o = doc->root();
    EXPECT_EQ(o.member("title").text(), u"first"_s);
    EXPECT_EQ(o.member(u"title").text(), u"first"_s);
    EXPECT_EQ(o.member("Title").text(), u"case"_s);
    EXPECT_TRUE(o.member("TITLE").isNone());
    // A name that is only the start of an existing key must not match.
    EXPECT_TRUE(o.member("titl").isNone());
    EXPECT_EQ(o.member("title2").text(), u"escaped"_s);  // names compare decoded
    EXPECT_EQ(o.member("").text(), u"empty"_s);
    EXPECT_EQ(o.member("z").text(), u"0"_s);  // found after skipping a nested subtree

    std::vector<QString> names;
    for (JsonMember m : o.members()) names.push_back(m.name.text());
    // The parentheses around the expected vector are needed: the preprocessor would otherwise
    // split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(names,
              (std::vector<QString>{u"title"_s, u"Title"_s, u"title"_s, u"title2"_s, QString(), u"n"_s, u"z"_s}));
    EXPECT_TRUE(doc->root().member("n").member("x").isArray());
    EXPECT_TRUE(o.member("title").member("x").isNone());  // a string has no members
}

// findMembers fills found[i] for names[i], whatever order the members have in the file, and must
// agree with member() called once for each name.
TEST(JsonDocument, FindingSeveralMembersAtOnceFindsWhatEachLookupFinds) {
    const auto doc = JsonDocument::fromBytes(
        R"({"title":"first","n":{"title":"inner"},"t\u0069tle2":"escaped","title":"second","":"empty","z":0})");
    // Deliberately not in file order. It mixes a repeated name, a key spelled with an escape, the
    // empty name, which does exist, and two names that are absent.
    const std::string_view names[] = {"z", "title2", "title", "", "missing", "n", "Title"};
    // Besides the root, this covers an object holding few of the names, a number, and a value that
    // is none; the last two have no members at all.
    for (const JsonValue object : {doc->root(), doc->root().member("n"), doc->root().member("z"), JsonValue()}) {
        std::array<JsonValue, std::size(names)> found;
        object.findMembers(names, found);
        for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], object.member(names[i])) << names[i];
    }
    // The loop only shows that both lookups agree. These checks on known texts catch the case
    // where both are wrong in the same way.
    std::array<JsonValue, std::size(names)> found;
    doc->root().findMembers(names, found);
    EXPECT_EQ(found[2].text(), u"first"_s);
    EXPECT_EQ(found[1].text(), u"escaped"_s);
}

// hasEmptyText must match text().isEmpty() for each kind of value. Objects and arrays count as
// empty even when they hold something, while null does not, since its text is "null".
TEST(JsonDocument, EmptyTextIsToldWithoutMakingIt) {
    const auto doc = JsonDocument::fromBytes(
        R"({"e":"","s":"a","z":"\u0000","n":"\n","cr":"\r","num":0,"t":true,"f":false,"nul":null,"o":{},"a":[],)"
        R"("full":{"k":1},"list":[""]})");
    for (const JsonMember m : doc->root().members())
        EXPECT_EQ(m.value.hasEmptyText(), m.value.text().isEmpty()) << m.name.text().toStdString();
    // A missing member is a none value and counts as empty too.
    EXPECT_TRUE(doc->root().member("missing").hasEmptyText());
    EXPECT_TRUE(doc->root().member("e").hasEmptyText());
    EXPECT_FALSE(doc->root().member("z").hasEmptyText());
}

TEST(JsonDocument, ALookupNeverComparesPastTheText) {
    // The name matches the key, the rest of the text and the zero padding:
    // only the end of the text may stop the comparison.
    const auto doc = JsonDocument::fromBytes(R"({"k":1})");
    std::string name = "k\":1}";
    // After the key's opening quote five bytes of the file remain, and the name starts with the
    // same five. The appended zeros make it 8197 bytes long, far beyond the end of the text.
    name.append(8192, '\0');
    EXPECT_TRUE(doc->root().member(std::string_view(name)).isNone());
    EXPECT_EQ(doc->root().member("k").text(), u"1"_s);
}

TEST(JsonDocument, ANameWithAQuoteIsNotTakenForAShorterKey) {
    // The bytes after the key "a" read a":"x" -- the name and then a quote.
    const auto doc = JsonDocument::fromBytes(R"({"a":"x","b":{"a":"x","a\":\"x":1}})");
    EXPECT_TRUE(doc->root().member("a\":\"x").isNone());
    // Here the key itself contains the quotes, escaped in the file, so the same name must be found
    // once the key is decoded.
    EXPECT_EQ(doc->root().member("b").member("a\":\"x").text(), u"1"_s);
}

// Only direct elements of the root array count; the arrays and objects nested in them do not shift
// positions.
TEST(JsonDocument, RootElementsByPosition) {
    const auto doc = JsonDocument::fromBytes(R"([{"a":[[]]}, 1, "s", {}, [{}], null])");
    ASSERT_EQ(doc->rootCount(), 6u);
    EXPECT_TRUE(doc->rootElement(0).isObject());
    EXPECT_EQ(doc->rootElement(1).text(), u"1"_s);
    EXPECT_EQ(doc->rootElement(2).text(), u"s"_s);
    EXPECT_TRUE(doc->rootElement(3).isObject());
    EXPECT_TRUE(doc->rootElement(4).isArray());
    // A null element is a real value of kind Null, unlike the none value that a position past the
    // end gives.
    EXPECT_EQ(doc->rootElement(5).kind(), JsonKind::Null);
    // Six elements have positions 0 to 5, so 6 is the first one outside and must give none rather
    // than throw.
    EXPECT_TRUE(doc->rootElement(6).isNone());

    const auto scalar = JsonDocument::fromBytes("{}");
    // An object root has no positions, so its count is 0.
    EXPECT_EQ(scalar->rootCount(), 0u);
}

// The fuzzer's seed inputs, replayed in every build (the sanitizer build
// among them). Each is named by what reading it gives: parses-*, and
// root-not-array-* (JSON, but no list), parse-error-*, not-utf8-*; anything
// else the fuzzer kept must parse or fail with one of the reader's errors.
TEST(JsonDocument, FuzzCorpusReplays) {
    const std::vector<test::CorpusFile> files = test::ReadCorpus(QStringLiteral(PARLEYDECK_FUZZ_CORPUS));
    // With no files the loop would check nothing and the test would pass, so an empty corpus has
    // to fail here.
    ASSERT_FALSE(files.empty());
    for (const auto& [name, bytes] : files) {
        const Outcome outcome = Parse(bytes.toStdString());
        if (name.startsWith(u"parses-")) {
            EXPECT_EQ(outcome, Outcome::Parses) << name.toStdString();
            // Without this guard a file that failed to parse would throw again in the second read,
            // and the rest of the corpus would go unchecked.
            if (outcome == Outcome::Parses) {
                // Parse keeps no document, so the bytes are read again to look at the root. The
                // temporary document lives until the end of this statement, long enough for
                // isArray.
                EXPECT_TRUE(JsonDocument::fromBytes(bytes.toStdString())->root().isArray()) << name.toStdString();
            }
        } else if (name.startsWith(u"root-not-array-")) {
            EXPECT_EQ(outcome, Outcome::Parses) << name.toStdString();
            if (outcome == Outcome::Parses) {
                EXPECT_FALSE(JsonDocument::fromBytes(bytes.toStdString())->root().isArray()) << name.toStdString();
            }
        } else if (name.startsWith(u"parse-error-")) {
            EXPECT_EQ(outcome, Outcome::ParseError) << name.toStdString();
        } else if (name.startsWith(u"not-utf8-")) {
            EXPECT_EQ(outcome, Outcome::EncodingError) << name.toStdString();
        }
    }
}

}  // namespace
}  // namespace pd

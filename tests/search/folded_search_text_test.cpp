#include "search/folded_search_text.h"

#include "base/growable_bytes.h"
#include "changed_file.h"
#include "json_helpers.h"
#include "mapped_json.h"
#include "search_reference.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>

namespace pd {
namespace {

using test::FoldedIndexText;
using test::UpperCasedUnits;

// The index's text of a conversation must be exactly the search text,
// upper-cased unit by unit. Each case is a shape that the byte-level writer
// handles on a path of its own.
struct FoldCase {
    const char* name;
    std::string conversation;
};

using test::PrintTo;

std::string Message(std::string_view role, std::string_view parts) {
    return R"({"message":{"author":{"role":)" + std::string(role) + R"(},"content":{"content_type":"text","parts":)" +
           std::string(parts) + "}}}";
}

std::string Mapping(std::initializer_list<std::string> nodes) {
    std::string s = R"({"title":"t","mapping":{)";
    int i = 0;
    for (const std::string& node : nodes) {
        s += (i > 0 ? ",\"n" : "\"n") + std::to_string(i) + "\":" + node;
        ++i;
    }
    return s + "}}";
}

std::vector<FoldCase> FoldCases() {
    const std::string sixteen = "abcdefghijklmnop";
    return {
        {"LongAsciiOnVectorPath", R"({"title":")" + sixteen + sixteen + R"(xyz"})"},
        {"StopAtEveryOffset", R"({"title":"a\nbcdefghijklmnopq\nrstuvwxyzabcdefgh\tijklmnop\"qrstuvwxyzabcdefg\\é"})"},
        {"SpacesThenTextAfterSixteen", Mapping({Message(R"("u")", R"(["                  x"])")})},
        {"LongBlankMessageIsDropped", Mapping({Message(R"("u")", R"(["                                   \t "])")})},
        {"JapaneseAndEmojiRaw", R"({"title":"東京の駅で🍣を食べた😀 ＡＢＣａｂｃ"})"},
        {"EscapedNonAscii", R"({"title":"caf\u00e9 \u00FC \u65e5\u672c \ud83d\ude80 \u0041\u0062"})"},
        {"LettersThatGrowOrShrink", R"({"title":"ɐɑɒɜɡɥɦɪɫɬɱɽʂʇʝʞ ıſ ǆ ǅ ﬀ ŉ ΐ ß µ"})"},
        {"LoneSurrogatesEverywhere", R"({"title":"\ud83d","mapping":{"a":)" +
                                         Message(R"("\udc00")", R"(["x\ud800","\udfff","\ud800\ud800"])") + "}}"},
        {"HighSurrogateThenRawEmoji", R"({"title":"\ud83d🚀\ud83d"})"},
        {"RoleEndingInHighSurrogateBeforeBlankText",
         Mapping({Message(R"("r\ud83d")", R"([" "])"), Message(R"("r\ud83d")", R"(["y"])")})},
        {"PendingCrAcrossParts", Mapping({Message(R"("u")", R"(["a\r","b\r","\n","\r\r\n\n","c"])")})},
        {"PendingCrBeforeEscapedLf", Mapping({Message(R"("u")", R"(["a\r\n\r","\nb"])")})},
        {"RawLineBreaks", "{\"title\":\"a\r\nb\rc\nd\n\re\",\"mapping\":{\"a\":" +
                              Message(R"("u")", "[\"a\r\nb\rc\nd\n\re\r\",\"\nf\"]") + "}}"},
        {"ControlCharacters", Mapping({Message(R"("u")", R"(["\u0001\b\f\t\u001b[0m\u007f"])")})},
        {"ScalarsEverywhere",
         R"({"title":-1.5e-3,"mapping":{"a":)" + Message("null", R"([true,false,null,0,1E5,{},[]])") + "}}"},
        {"DuplicateNames", R"({"title":"one","title":"two","mapping":{"a":)" + Message(R"("a")", R"(["1"])") +
                               R"(,"a":)" + Message(R"("b")", R"(["2"])") + "}}"},
        {"ContentTypeSpellings", Mapping({R"({"message":{"content":{"content_type":"TEXT","parts":["a"]}}})",
                                          R"({"message":{"content":{"content_type":"\u0054ext","parts":["b"]}}})",
                                          R"({"message":{"content":{"content_type":"texts","parts":["c"]}}})",
                                          R"({"message":{"content":{"content_type":"ｔext","parts":["d"]}}})",
                                          R"({"message":{"content":{"content_type":1,"parts":["e"]}}})",
                                          R"({"message":{"content":{"parts":["f"]}}})"})},
    };
}

class FoldedSearchTextCase : public testing::TestWithParam<FoldCase> {};

TEST_P(FoldedSearchTextCase, IsTheUpperCasedSearchText) {
    const auto doc = test::Parse("[" + GetParam().conversation + "]");
    const JsonValue conversation = doc->rootElement(0);
    EXPECT_EQ(FoldedIndexText(conversation), UpperCasedUnits(BuildSearchText(conversation)));
}

INSTANTIATE_TEST_SUITE_P(Table, FoldedSearchTextCase, testing::ValuesIn(FoldCases()), test::CaseName());

// Every unit of the plane, once written raw (surrogates excepted) and once
// as an escape, so each goes through the case table on both paths.
TEST(FoldedSearchText, EveryUnitOnBothPaths) {
    std::string raw;
    std::string escaped;
    for (char32_t u = 0x20; u < 0x10000; ++u) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(u));
        escaped += hex;
        if ((u >= 0xD800 && u < 0xE000) || u == '"' || u == '\\') continue;
        raw += QString(QChar(u)).toStdString();
    }
    const auto doc = test::Parse(R"([{"title":")" + raw +
                                 R"(","mapping":{"a":{"message":{"content":)"
                                 R"({"content_type":"text","parts":[")" +
                                 escaped + R"("]}}}}}])");
    const JsonValue conversation = doc->rootElement(0);
    EXPECT_EQ(FoldedIndexText(conversation), UpperCasedUnits(BuildSearchText(conversation)));
}

TEST(FoldedSearchText, SampleFileConversationsAreTheUpperCasedSearchText) {
    QFile file(QStringLiteral(PARLEYDECK_TEST_DATA "/search-sample.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto doc = test::Parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    ASSERT_GT(doc->rootCount(), 10u);
    for (std::size_t i = 0; i < doc->rootCount(); ++i) {
        const JsonValue conversation = doc->rootElement(i);
        EXPECT_EQ(FoldedIndexText(conversation), UpperCasedUnits(BuildSearchText(conversation)))
            << "conversation " << i;
    }
}

// A text folded again after its mapped file changed, as one built on a second
// core after the load could be: the writer stays within the text and still
// ends each string, also where its closing quote is gone.
TEST(FoldedSearchText, ATextChangedUnderTheIndexFoldsWithinTheText) {
    for (const test::FileChange change :
         {test::FileChange::TruncatedToHalf, test::FileChange::ZerosInPlace, test::FileChange::RandomBytesInPlace}) {
        const test::ScratchFile file(test::ExportOfEveryKind());
        const std::unique_ptr<JsonDocument> doc = test::ParseMapped(file.path());
        ASSERT_TRUE(doc);
        test::ApplyChange(file.path(), change);
        GrowableBytes folded;
        for (std::size_t i = 0; i < doc->rootCount(); ++i) AppendFoldedSearchText(doc->rootElement(i), folded);
        // A string whose quote is lost runs at most to the text's end, and
        // only the one across the new end can lose it with its name intact.
        EXPECT_LT(folded.size(), doc->byteCount() * 8) << static_cast<int>(change);
        EXPECT_TRUE(doc->textChanged());
    }
}

}  // namespace
}  // namespace pd

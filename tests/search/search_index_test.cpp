/*
 * Checks the search index against hits written out by hand and against a plain reference search.
 * Each test parses JSON, takes the positions of the listed root elements, builds the index over
 * them and compares what it finds for a term with the expected hits. The index numbers
 * conversations by their place in that list, so a hit has to be looked up there to get its root
 * position. Small tables cover the rules of matching, a few very long titles cover the split
 * search, and a sample file covers ordinary data.
 */
#include "search/search_index.h"

#include "search_reference.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

namespace pd {
namespace {

using test::ListedPositions;
using test::Parse;
using test::Q;
using test::ReferenceHits;

// A conversation holding one message per part list given as JSON.
std::string WithParts(std::string_view parts, std::string_view role = "user") {
    // The role is placed between quotes and the parts are pasted in as they are. So the role must
    // be valid inside a JSON string, and the parts must be a whole JSON array, which may hold
    // scalars, escapes or raw line breaks.
    return R"({"mapping":{"n":{"message":{"author":{"role":")" + std::string(role) +
           R"("},"content":{"content_type":"text","parts":)" + std::string(parts) + "}}}}}";
}

// One row: a JSON array of conversations, a term, and what the term must find. The roots are
// compared as a whole vector, so they must be in ascending order, each named once, as the searches
// return them.
struct SearchCase {
    const char* name;
    std::string json;
    std::u16string term;
    std::vector<std::uint32_t> roots;  // root positions of the expected hits
};

std::vector<SearchCase> SearchCases() {
    // Five roots for the rules on messages: 0 is an assistant message, 1 an assistant message of
    // blanks only, 2 a user message, 3 a bare title and 4 a message of content type "code". The
    // term "[" finds 0 and 2, as a blank message adds not even its role, a title has no brackets
    // and other content types are left out.
    const std::string roles = "[" + WithParts(R"(["hello"])", "assistant") + "," +
                              WithParts(R"(["  \t\r\n"])", "assistant") + "," + WithParts(R"(["x"])", "user") +
                              R"(,{"title":"title only"},{"mapping":{"n":{"message":{"author":{"role":"assistant"},)"
                              R"("content":{"content_type":"code","parts":["hello"]}}}}}])";
    // Root 0 holds a lone high half, 1 an escaped pair, 2 a lone low half, 3 the raw emoji, and 4
    // the two halves in neighbouring parts. A half used as a term also finds whole pairs, so D83D
    // gives 0, 1, 3 and 4. The emoji finds only 1 and 3, because in root 4 a line break separates
    // the halves.
    const std::string surrogates =
        R"([{"title":"a\ud83db"},{"title":"a\ud83d\ude80b"},{"title":"\ude80"},{"title":"a🚀b"},)" +
        WithParts(R"(["x\ud83d","\ude80y"])") + "]";
    // The rows rest on how the search text is laid out: the title and a line break, then for each
    // non-blank message "[role] ", its parts joined by CR LF, and a line break. Within parts, a
    // lone CR or LF also becomes CR LF. So "a\r" followed by "\nb" gives three breaks: one from
    // the CR, one from the join, one from the LF. An escaped LF in a title stays alone. A part
    // that is an object or array gives an empty line, while numbers, true and null give their own
    // text.
    return {
        {"EmptyTermListsEveryObject", R"([{"title":"a"},1,{},{"title":""}])", u"", {0, 2, 3}},
        {"BlankTermListsEveryObject", R"([{"title":"a"},1,{},{"title":""}])", u" \t\r\n ", {0, 2, 3}},
        {"LeadingSpaceIsMatched", R"([{"title":"x abc"},{"title":"xabc"},{"title":"abc"}])", u" abc", {0}},
        {"TrailingSpaceIsMatched", R"([{"title":"abc d"},{"title":"abc"},{"title":"abcd"}])", u"abc ", {0}},
        {"UpperTermFindsLower", R"([{"title":"xabcx"},{"title":"ab c"}])", u"ABC", {0}},
        {"LowerTermFindsMixed", R"([{"title":"xAbCx"}])", u"abc", {0}},
        {"SharpSDoesNotMatchDoubleS", R"([{"title":"straße"},{"title":"STRASSE"}])", u"SS", {1}},
        {"DoubleSDoesNotMatchSharpS", R"([{"title":"straße"},{"title":"STRASSE"}])", u"ß", {0}},
        {"CapitalSharpSIsAnotherLetter", R"([{"title":"straße"}])", u"STRAẞE", {}},
        {"FullWidthIsNotHalfWidth", R"([{"title":"ＡＢＣ"},{"title":"abc"}])", u"abc", {1}},
        {"FullWidthLettersFoldTogether", R"([{"title":"ＡＢＣ"},{"title":"abc"}])", u"ａｂｃ", {0}},
        {"HiraganaIsNotKatakana", R"([{"title":"ひらがな"},{"title":"ヒラガナ"}])", u"ヒラガナ", {1}},
        {"IdeographicSpaceIsNotTrimmed", R"([{"title":"a　b"},{"title":"a b"}])", u"　", {0}},
        {"AccentedLettersFold", R"([{"title":"café"},{"title":"caf\u00e9"},{"title":"cafe"}])", u"CAFÉ", {0, 1}},
        {"FinalSigmaFoldsToSigma", R"([{"title":"λόγος"}])", u"ΛΌΓΟΣ", {0}},
        {"RoleNameFindsNonBlankMessages", roles, u"ASSISTANT", {0}},
        {"BracketFindsEveryNonBlankMessage", roles, u"[", {0, 2}},
        {"BracketSpaceAfterRole", roles, u"] X", {2}},
        {"TitleAloneMatches", roles, u"ONLY", {3}},
        {"OtherContentTypesAreNotSearched", roles, u"hello", {0}},
        {"EmptySearchTextOnlyForEmptyTerm", R"([{},{"title":""},{"mapping":{}}])", u"[", {}},
        {"NonObjectRootElementsNeverListed", R"([1,"abc",{"title":"abc"},null,["abc"],{"title":"x"}])", u"abc", {2}},
        {"OtherBranchesAreFound",
         R"([{"current_node":"b","mapping":{"r":{"message":null,"children":["a","b"]},)"
         R"("a":{"parent":"r","message":{"author":{"role":"user"},"content":{"content_type":"text","parts":["left"]}}},)"
         R"("b":{"parent":"r","message":{"author":{"role":"user"},"content":{"content_type":"text","parts":["right"]}}}}}])",
         u"left",
         {0}},
        {"DuplicateMappingNamesBothCount",
         R"([{"mapping":{"a":{"message":{"content":{"content_type":"text","parts":["one"]}}},)"
         R"("a":{"message":{"content":{"content_type":"text","parts":["two"]}}}}}])",
         u"[] TWO",
         {0}},
        {"FirstTitleWins", R"([{"title":"one","title":"two"}])", u"two", {}},
        {"FirstMappingWins",
         R"([{"mapping":1,"mapping":{"n":{"message":{"content":{"content_type":"text","parts":["x"]}}}}}])",
         u"[",
         {}},
        {"ContentTypeInAnyAsciiCase",
         "[" + WithParts(R"(["x"])") +
             R"(,{"mapping":{"n":{"message":{"content":)"
             R"({"content_type":"TeXt","parts":["y"]}}}}},{"mapping":{"n":{"message":)"
             R"({"content":{"content_type":"\u0074ext","parts":["z"]}}}}},)"
             R"({"mapping":{"n":{"message":{"content":{"content_type":"text ","parts":["w"]}}}}}])",
         u"[",
         {0, 1, 2}},
        {"ScalarPartsGiveTheirText",
         "[" + WithParts(R"([12,null,true,{"x":1},[],1.5e3])") + "]",
         u"12\r\nNULL\r\nTRUE\r\n\r\n\r\n1.5E3",
         {0}},
        {"ScalarRoleGivesItsText",
         R"([{"mapping":{"n":{"message":{"author":{"role":false},"content":{"content_type":"text","parts":["x"]}}}}},)"
         R"({"mapping":{"n":{"message":{"author":{"role":{}},"content":{"content_type":"text","parts":["x"]}}}}}])",
         u"[FALSE] X",
         {0}},
        {"RoleOfNoTextGivesEmptyBrackets",
         R"([{"mapping":{"n":{"message":{"author":{"role":false},"content":{"content_type":"text","parts":["x"]}}}}},)"
         R"({"mapping":{"n":{"message":{"author":{"role":{}},"content":{"content_type":"text","parts":["x"]}}}}},)"
         R"({"mapping":{"n":{"message":{"author":"user","content":{"content_type":"text","parts":["x"]}}}}}])",
         u"[] X",
         {1, 2}},
        {"LoneHighSurrogateTerm", surrogates, u"\xD83D", {0, 1, 3, 4}},
        {"LoneLowSurrogateTerm", surrogates, u"\xDE80", {1, 2, 3, 4}},
        {"LoneSurrogateThenLetter",
         surrogates,
         u"\xD83D"
         u"b",
         {0}},
        {"EmojiTermFindsPairsOnly", surrogates, u"🚀", {1, 3}},
        {"EmojiAfterLetter", surrogates, u"a🚀", {1, 3}},
        {"PairSplitByPartSeparator", surrogates, u"\xD83D\r\n\xDE80", {4}},
        {"AbsentEmoji", surrogates, u"😀", {}},
        {"PartsJoinWithCrLf", "[" + WithParts(R"(["a","b"])") + "]", u"A\r\nB", {0}},
        {"CrEndingPartAndLfStartingPart", "[" + WithParts(R"(["a\r","\nb"])") + "]", u"A\r\n\r\n\r\nB", {0}},
        {"CrEndingPartIsNotOneBreakLess", "[" + WithParts(R"(["a\r","\nb"])") + "]", u"A\r\n\r\nB", {}},
        {"LoneCrBecomesCrLf", "[" + WithParts(R"(["a\rb"])") + "]", u"A\r\nB", {0}},
        {"LoneCrIsNotKept", "[" + WithParts(R"(["a\rb"])") + "]", u"A\rB", {}},
        {"LfCrIsTwoBreaks", "[" + WithParts(R"(["a\n\rb"])") + "]", u"A\r\n\r\nB", {0}},
        {"CrLfStaysOneBreak", "[" + WithParts(R"(["a\r\nb"])") + "]", u"A\r\nB", {0}},
        {"RawLineBreakInPartIsCrLf", "[" + WithParts("[\"a\nb\"]") + "]", u"A\r\nB", {0}},
        {"TitleEscapedLfIsKeptAlone", R"([{"title":"a\nb"}])", u"A\nB", {0}},
        {"TitleRawCrReadsAsCrLf", "[{\"title\":\"a\rb\"}]", u"A\r\nB", {0}},
        {"HitMayNotRunIntoTheNextConversation", R"([{"title":"ab"},{"title":"cd"}])", u"B\r\nC", {}},
        {"EveryConversationWithTheTermAfterAHit",
         R"([{"title":"xx the the"},{"title":"none"},{"title":"THE"},{"title":"t"},{"title":"he the"}])",
         u"the",
         {0, 2, 4}},
        {"NulCharacter", R"([{"title":"a\u0000b"},{"title":"ab"}])", std::u16string(u"a\0b", 3), {0}},
        {"EscapedAsciiFolds", R"([{"title":"\u0061\u0062"}])", u"AB", {0}},
        {"MessageOfIdeographicSpacesIsNotBlank", "[" + WithParts(R"(["　"])") + "]", u"[USER] ", {0}},
        // A conversation is scanned only when its filter may hold the term.
        {"TermIsAWholeText", R"([{"title":"abc"},{"title":"xyzabc"},{"title":"abcxyz"}])", u"abc\r\n", {0, 1}},
        {"TermAtTheVeryStart", R"([{"title":"abc"},{"title":"xyzabc"},{"title":"abcxyz"}])", u"abcx", {2}},
        {"TermAtEvenAndOddOffsets",
         R"([{"title":"the"},{"title":"xthe"},{"title":"xxthe"},{"title":"th"}])",
         u"the",
         {0, 1, 2}},
        {"TermOnlyInLaterMessage",
         R"([{"mapping":{"a":{"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":["x"]}}},)"
         R"("b":{"message":{"author":{"role":"tool"},"content":{"content_type":"text","parts":["abcd"]}}}}}])",
         u"[TOOL] abcd\r\n",
         {0}},
        {"TermOfGramsSplitOverTwoMessages",
         R"([{"mapping":{"a":{"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":["ab"]}}},)"
         R"("b":{"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":["cd"]}}}}},)" +
             WithParts(R"(["abcd"])") + "]",
         u"abcd",
         {1}},
        {"TermOfGramsSplitOverTwoLines", "[" + WithParts(R"(["ab\ncd", "cd\nab"])") + "]", u"abcd", {}},
        {"TermOfOneCharacter", R"([{"title":"x"},{"title":"y"},{"title":"xy"}])", u"y", {1, 2}},
        {"TermOfTwoLetters", R"([{"title":"x"},{"title":"yx"},{"title":"xy"}])", u"xy", {2}},
        {"TermOfOneIdeograph", R"([{"title":"東"},{"title":"京"},{"title":"東京"}])", u"京", {1, 2}},
        {"TermOfTwoIdeographs",
         R"([{"title":"東京都"},{"title":"京東"},{"title":"東 京"},{"title":"西東京"}])",
         u"東京",
         {0, 3}},
        {"KatakanaTerm",
         R"([{"title":"データ"},{"title":"データー"},{"title":"タ"},{"title":"ータデ"}])",
         u"データ",
         {0, 1}},
        {"TermOfTwoEmoji", R"([{"title":"🚀🚀"},{"title":"🚀 🚀"},{"title":"a🚀🚀b"}])", u"🚀🚀", {0, 2}},
        {"LetterThenEmoji", R"([{"title":"a🚀"},{"title":"🚀a"},{"title":"xa🚀"}])", u"A🚀", {0, 2}},
        {"TermInAnyCase", R"([{"title":"The"},{"title":"tHE"},{"title":"th e"},{"title":"XTHEX"}])", u"thE", {0, 1, 3}},
        {"TermFromOneConversationIntoTheNext",
         R"([{"title":"xxab"},{"title":"cdxx"},{"title":"ab\r\ncd"}])",
         u"ab\r\ncdxx",
         {}},
        {"TermOfEscapedText", R"([{"title":"\u6771\u4eac"},{"title":"\u0041BC"}])", u"東京", {0}},
    };
}

using test::PrintTo;

class SearchEdgeCase : public testing::TestWithParam<SearchCase> {};

// Both searches are held to the same handwritten roots instead of only to each other, so a mistake
// they share still fails. The trace texts "index" and "reference" tell which of them went wrong.
TEST_P(SearchEdgeCase, IndexAndReferenceGiveTheExpectedHits) {
    const SearchCase& c = GetParam();
    const auto doc = Parse(c.json);
    // Elements that are not objects are left out here. For [{"title":"a"},1,{},{"title":""}] the
    // list is 0, 2, 3, so hit 1 of the index means root 2.
    const std::vector<std::uint32_t> listed = ListedPositions(*doc);
    const SearchIndex index = SearchIndex::build(*doc, listed);
    // A fatal check, because with differing counts the lookups below would pair hits with the
    // wrong roots.
    ASSERT_EQ(index.conversationCount(), listed.size());

    std::vector<std::uint32_t> roots;
    // The checked access makes a hit beyond the list fail the test, where plain indexing would
    // read past the end.
    for (const std::uint32_t hit : index.find(Q(c.term))) roots.push_back(listed.at(hit));
    EXPECT_EQ(roots, c.roots) << "index";

    // The vector is used again, so the index's roots must go before the reference's are added.
    roots.clear();
    for (const std::uint32_t hit : ReferenceHits(*doc, listed, Q(c.term))) roots.push_back(listed.at(hit));
    EXPECT_EQ(roots, c.roots) << "reference";
}

// Each row becomes a test of its own, so a fatal failure in one row ends that row and leaves the
// others running.
INSTANTIATE_TEST_SUITE_P(Table, SearchEdgeCase, testing::ValuesIn(SearchCases()), test::CaseName());

// An empty term otherwise lists every conversation; with none in the index that must be an empty
// result too, not an error.
TEST(SearchIndex, EmptyIndexFindsNothing) {
    const SearchIndex index;
    EXPECT_EQ(index.conversationCount(), 0u);
    EXPECT_TRUE(index.find(u"").empty());
    EXPECT_TRUE(index.find(u"a").empty());
}

// Few values but much text: one segment, which a search still splits in
// two halves by bytes. Hits near the halves' border and a term that would
// run from one conversation's text into the next.
TEST(SearchIndex, FewLongConversationsAreFoundOnBothHalves) {
    // Four titles of about 100,000 bytes and a very short fifth put half of the bytes near the end
    // of the second text, although the middle conversation by count is the third.
    const std::string filler(100000, 'a');
    std::string json = "[";
    const char* const ends[] = {"one", "two", "three", "four"};
    // Each title carries its own ending right after the filler, so a term such as "aONE" lies at
    // the very end of a long text and can belong to one conversation only.
    for (const char* end : ends) json += R"({"title":")" + filler + end + R"("},)";
    // The last title has no "a", which keeps it out of the hits for "aaaa". It also closes the
    // array, as each object before it ends in a comma.
    json += R"({"title":"needle"}])";
    const auto doc = Parse(json);
    const std::vector<std::uint32_t> listed = ListedPositions(*doc);
    const SearchIndex index = SearchIndex::build(*doc, listed);

    // All five roots are objects, so hits and root positions are the same numbers and need no
    // lookup. "four\r\n" is the end of one text and is found, but "four\r\nneedle" would need the
    // start of the next and is not. "aaaa" occurs many times in each long title, yet each is
    // listed once. "\r\n" is a blank term and lists all five.
    const struct {
        std::u16string term;
        std::vector<std::uint32_t> hits;
    } cases[] = {
        {u"aONE", {0}},   {u"TWO", {1}},           {u"aaaThree", {2}},      {u"four\r\n", {3}},
        {u"NEEDLE", {4}}, {u"four\r\nneedle", {}}, {u"aaaa", {0, 1, 2, 3}}, {u"\r\n", {0, 1, 2, 3, 4}},
        {u"ab", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(index.find(Q(c.term)), c.hits) << Q(c.term).toStdString();
        // The reference runs over the same list, which shows that the expected hits follow from
        // the plain definition and not from how the index splits its work.
        EXPECT_EQ(ReferenceHits(*doc, listed, Q(c.term)), c.hits) << Q(c.term).toStdString();
    }
}

// A file as real exports are, against the plain definition, for terms of
// every kind: frequent and absent, Japanese, structural, line breaks, lone
// surrogates. It is large enough to take both threads.
TEST(SearchIndex, SampleFileHitsEqualTheReference) {
    QFile file(QStringLiteral(PARLEYDECK_TEST_DATA "/search-sample.json"));
    // Fatal, since a missing sample would leave no bytes to parse and nothing to compare.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto doc = Parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    const std::vector<std::uint32_t> listed = ListedPositions(*doc);
    const SearchIndex index = SearchIndex::build(*doc, listed);
    ASSERT_EQ(index.conversationCount(), listed.size());

    // No hits are written out here; the reference supplies them. Space, tab and the line break
    // terms are blank and must list every conversation, but the ideographic space is not blank and
    // has to occur. D83D and DCA1 are the halves of 💡, and D83D also begins 😀 and 🚀, so it may hit
    // where 💡 does not. One-letter terms are too short for a gram filter to rule anything out, so
    // they test the scan itself.
    const std::u16string terms[] = {
        u"the",
        u"THE",
        u"The ",
        u"python",
        u"def ",
        u"e",
        u"z",
        u"q",
        u"東京",
        u"日本語",
        u"の",
        u"です。",
        u"[",
        u"] ",
        u"[user] ",
        u"[ASSISTANT] ",
        u"[system]",
        u"\r\n",
        u"\r\n\r\n",
        u"\n",
        u"\t",
        u"```",
        u"xyzzy-nowhere",
        u"こんにちは世界の果て",
        u"é",
        u"É",
        u"—",
        u"💡",
        u"😀",
        u"🚀",
        u"\xD83D",
        u"\xDCA1",
        u"\x1B",
        u"\\",
        u"/",
        u"\"",
        u" ",
        u"　",
        u"null",
        u"TRUE",
        u"1",
        u"ß",
        u"SS",
        u"How",
        u"\r\nA",
    };
    for (const std::u16string& term : terms) {
        // The vectors are compared whole, so a missing hit, an extra one, a repeated one or a
        // changed order all fail.
        const std::vector<std::uint32_t> expected = ReferenceHits(*doc, listed, Q(term));
        EXPECT_EQ(index.find(Q(term)), expected) << QString(Q(term)).toStdString();
    }
    // Terms that hit nothing and everything must both occur among the above.
    EXPECT_TRUE(index.find(u"xyzzy-nowhere").empty());
    // This depends on the sample: each listed conversation needs a bracket in its search text,
    // which any non-blank text message supplies through its role. Adding a conversation with only
    // a plain title to the file would fail here.
    EXPECT_EQ(index.find(u"[").size(), listed.size());
}

}  // namespace
}  // namespace pd

#include "search/term_occurrences.h"

#include "contains_text.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace pd {
namespace {

struct OccurrenceCase {
    const char16_t* text;
    const char16_t* term;
    std::vector<TextSpan> spans;
};

TEST(TermOccurrences, FindsEveryPlaceThatTheSearchsComparisonMatches) {
    const OccurrenceCase cases[] = {
        {u"csv, CSV and Csv", u"csv", {{0, 3}, {5, 3}, {13, 3}}},
        {u"abc", u"ABC", {{0, 3}}},
        {u"x abc xabc", u" abc", {{1, 4}}},               // the term as typed, spaces included
        {u"aaaa", u"aa", {{0, 4}}},                       // overlapping occurrences make one span
        {u"abab ab", u"ab", {{0, 4}, {5, 2}}},            // touching ones too
        {u"ıi", u"i", {{0, 2}}},                          // dotless i upper-cases to I, as the search has it
        {u"\u212A k", u"k", {{2, 1}}},                    // the Kelvin sign is upper case already
        {u"straße STRASSE", u"ß", {{4, 1}}},              // no folding to longer forms
        {u"ＡＢＣ abc", u"abc", {{4, 3}}},                // widths stay apart
        {u"ひらがな ヒラガナ", u"ヒラガナ", {{5, 4}}},    // and so do kana
        {u"\U0001F680 rocket", u"\U0001F680", {{0, 2}}},  // positions count UTF-16 units
        {u"abc", u"", {}},
        {u"ab", u"abc", {}},
        {u"", u"a", {}},
    };
    for (const OccurrenceCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QString term = QString::fromUtf16(c.term);
        std::vector<TextSpan> spans;
        TermOccurrences(term).find(text, 0, spans);
        EXPECT_EQ(spans, c.spans) << text.toStdString() << " / " << term.toStdString();
        // A text holds an occurrence exactly when the search counts it a hit.
        if (!term.isEmpty()) {
            EXPECT_EQ(!spans.empty(), ContainsText(text, term)) << text.toStdString();
        }
    }
}

TEST(TermOccurrences, AppendsShiftedByTheOffset) {
    std::vector<TextSpan> spans{{0, 1}};
    TermOccurrences(u"b").find(u"abcb", 10, spans);
    EXPECT_EQ(spans, (std::vector<TextSpan>{{0, 1}, {11, 1}, {13, 1}}));
}

}  // namespace
}  // namespace pd

/*
 * Checks the case mapping of single UTF-16 units and the substring search that relies on it. The
 * first table maps one unit at a time; the second runs each text and term through both plain
 * containment and the search-term match, whose answers part only where the term is blank. As one
 * unit maps to exactly one unit, ß never equals SS, and surrogate halves are compared as they
 * stand.
 */
#include "contains_text.h"

#include "search_reference.h"
#include "text/simple_upper_case.h"

#include <gtest/gtest.h>

#include <string>

namespace pd {
namespace {

struct UpperCase {
    char16_t unit;
    char16_t upper;
};

TEST(SimpleUpperCase, KeepsLengthAndLeavesWhatHasNoSingleUnitUpperCase) {
    const UpperCase cases[] = {
        {u'a', u'A'},
        {u'z', u'Z'},
        {u'A', u'A'},
        {u'1', u'1'},
        {u'[', u'['},
        {u'é', u'É'},
        {u'ÿ', u'Ÿ'},
        {u'ı', u'I'},
        {u'ſ', u'S'},
        {u'ς', u'Σ'},
        {u'ǆ', u'Ǆ'},
        {u'ǅ', u'Ǆ'},
        {u'ａ', u'Ａ'},
        {u'ɐ', u'Ɐ'},  // stays in the plane though its UTF-8 grows
        {u'ß', u'ß'},
        {u'ŉ', u'ŉ'},
        {u'ΐ', u'ΐ'},
        {u'ﬀ', u'ﬀ'},  // upper case longer than one unit
        {u'ẞ', u'ẞ'},
        {u'ひ', u'ひ'},
        {u'ヒ', u'ヒ'},
        {u'　', u'　'},
        {char16_t{0xD801}, char16_t{0xD801}},
        {char16_t{0xDC28}, char16_t{0xDC28}},  // halves of 𐐨
    };
    // The cast makes a failure print the unit's number, which also identifies half of a surrogate
    // pair.
    for (const UpperCase& c : cases) EXPECT_EQ(SimpleUpperCase(c.unit), c.upper) << static_cast<int>(c.unit);
}

struct ContainsCase {
    std::u16string text;
    std::u16string term;
    // Here a blank term must really occur: two spaces and a tab are not in "abc", though they
    // match it as a search term. An empty term counts as contained.
    bool contains;
    bool matches;  // MatchesSearchTerm: a blank term matches anything
};

TEST(ContainsText, UpperCasesBothSidesThenComparesUnits) {
    // 𐐨 is D801 DC28 and 𐐀 is D801 DC00. The halves map to themselves, so DC28 and DC00 stay
    // different and the two letters do not match.
    const ContainsCase cases[] = {
        {u"abc", u"ABC", true, true},
        {u"ABC", u"abc", true, true},
        {u"xAbCx", u"aBc", true, true},
        {u"straße", u"STRASSE", false, false},
        {u"STRASSE", u"ß", false, false},
        {u"Straße", u"STRAßE", true, true},
        {u"ＡＢＣ", u"abc", false, false},
        {u"ひらがな", u"ヒラガナ", false, false},
        {u"x abc", u" abc", true, true},
        {u"xabc", u" abc", false, false},
        {u"abc", u"", true, true},
        {u"abc", u"  \t", false, true},
        {u"", u"a", false, false},
        {u"", u" ", false, true},
        {u"a　b", u"　", true, true},
        {u"ab", u"　", false, false},
        {u"𐐨", u"𐐀", false, false},  // no case mapping outside the plane
        {u"x\xD83D"
         u"y",
         u"\xD83D", true, true},
        {u"🚀", u"\xDE80", true, true},
    };
    for (const ContainsCase& c : cases) {
        const QString text = test::Q(c.text);
        const QString term = test::Q(c.term);
        EXPECT_EQ(ContainsText(text, term), c.contains) << text.toStdString() << " / " << term.toStdString();
        EXPECT_EQ(MatchesSearchTerm(text, term), c.matches) << text.toStdString() << " / " << term.toStdString();
    }
}

}  // namespace
}  // namespace pd

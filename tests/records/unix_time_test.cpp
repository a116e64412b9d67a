/*
 * Pins down how Unix seconds become a date and time text, and which separators a locale gives it.
 * The first table passes fixed separators to the formatter, so its expected texts do not depend on
 * a locale; the next tests pass other separators and then none at all. The locale tests take only
 * the separators, first from named locales with known answers, then from each locale Qt lists,
 * where just the shape of a separator can be checked.
 */
#include "records/unix_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace pd {
namespace {

TEST(UnixTime, Format) {
    const DateTimeSeparators slash;  // "/" and ":"
    struct Case {
        double t;
        const char16_t* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A time at or below zero, not finite, or past the year 9999 gives an empty text. Rounding to
    // milliseconds comes before the seconds are cut: 86399.9996 becomes 86400.000 and shows the
    // next day, while 86399.9 stays 86399.900 and shows 23:59:59. 0.0004 rounds to 0 ms and still
    // gives a text, so the zero check is on the unrounded value.
    const std::vector<Case> cases = {
        {0, u""},
        {-0.0, u""},
        {-1, u""},
        {1, u"1970/01/01 00:00:01"},
        {86400, u"1970/01/02 00:00:00"},
        {86399.9, u"1970/01/01 23:59:59"},     // the rest of a second is dropped
        {86399.9996, u"1970/01/02 00:00:00"},  // nearest millisecond is the next day
        {0.0004, u"1970/01/01 00:00:00"},
        {1700000000.123456, u"2023/11/14 22:13:20"},
        {951782400, u"2000/02/29 00:00:00"},
        {253402300799, u"9999/12/31 23:59:59"},
        {253402300800, u""},  // the year 10000
        {1e300, u""},
        {inf, u""},
        {-inf, u""},
        {std::numeric_limits<double>::quiet_NaN(), u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatUnixTime(c.t, slash), QString::fromUtf16(c.text)) << c.t;
    }
}

TEST(UnixTime, UsesTheGivenSeparators) {
    DateTimeSeparators dots;
    dots.date = QStringLiteral(".");
    dots.time = QStringLiteral(".");
    EXPECT_EQ(FormatUnixTime(86400, dots), QStringLiteral("1970.01.02 00.00.00"));
    DateTimeSeparators wide;
    wide.date = QStringLiteral("--");
    wide.time = QStringLiteral("\u200F:");
    // 3723 seconds are 1 h, 2 min and 3 s. A separator of two characters must appear whole at both
    // of its places.
    EXPECT_EQ(FormatUnixTime(951782400 + 3723, wide), QStringLiteral("2000--02--29 01\u200F:02\u200F:03"));
}

TEST(UnixTime, CLocaleSeparators) {
    // The tests run under LC_ALL=C.UTF-8.
    EXPECT_EQ(LocaleSeparators().date, QStringLiteral("/"));
    EXPECT_EQ(LocaleSeparators().time, QStringLiteral(":"));
    EXPECT_EQ(FormatUnixTime(1), QStringLiteral("1970/01/01 00:00:01"));
}

TEST(UnixTime, SeparatorsOfLocales) {
    struct Case {
        const char* locale;
        const char16_t* date;
        const char16_t* time;
    };
    const std::vector<Case> cases = {
        {"C", u"/", u":"},
        {"en_US", u"/", u":"},
        {"ja_JP", u"/", u":"},
        {"de_DE", u".", u":"},
        {"fi_FI", u".", u"."},
        // Their short date formats put a right-to-left mark (U+200F) before each slash.
        {"ar_EG", u"/", u":"},
        {"ar_SA", u"/", u":"},
        {"ar_IQ", u"/", u":"},
        // Their time formats hold words whose first non-letter is a combining vowel sign.
        {"brx_IN", u"-", u":"},
        {"dz_BT", u"-", u":"},
    };
    for (const auto& c : cases) {
        const DateTimeSeparators s = SeparatorsFor(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(s.date, QString::fromUtf16(c.date)) << c.locale;
        EXPECT_EQ(s.time, QString::fromUtf16(c.time)) << c.locale;
    }
}

// Whatever marks a locale's formats hold, each separator is one character that
// shows on screen.
TEST(UnixTime, EveryLocaleGivesVisibleSeparators) {
    const auto visible = [](const QString& s) {
        // The size check comes first, so an empty separator fails without being indexed. U+200F
        // fails isPrint, but spaces and combining marks pass it and need checks of their own.
        return s.size() == 1 && s[0].isPrint() && !s[0].isSpace() && !s[0].isMark();
    };
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_GT(locales.size(), 100);
    for (const QLocale& locale : locales) {
        const DateTimeSeparators s = SeparatorsFor(locale);
        EXPECT_TRUE(visible(s.date)) << locale.name().toStdString() << " date U+" << std::hex
                                     << (s.date.isEmpty() ? 0 : s.date[0].unicode());
        EXPECT_TRUE(visible(s.time)) << locale.name().toStdString() << " time U+" << std::hex
                                     << (s.time.isEmpty() ? 0 : s.time[0].unicode());
    }
}

}  // namespace
}  // namespace pd

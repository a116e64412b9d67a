#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace pd {

// The date and time separators of the user's locale.
struct DateTimeSeparators {
    QString date = QStringLiteral("/");
    QString time = QStringLiteral(":");
};

// The separators a locale writes in its short date and time formats, each a
// character that shows: "/" or ":" stands in for one that would not.
DateTimeSeparators SeparatorsFor(const QLocale& locale);

// The separators of the system locale, found once: "/" and ":" for the C
// locale, en_US and ja_JP.
const DateTimeSeparators& LocaleSeparators();

// A moment in UTC, to the second.
struct CalendarTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Unix seconds as the calendar time FormatUnixTime writes: to the nearest
// millisecond, the rest of the second dropped. None where it writes nothing.
std::optional<CalendarTime> CalendarTimeOf(double t);

// Unix seconds as "yyyy/mm/dd hh:nn:ss" in UTC, the slash and colon standing
// for the separators. Empty for 0 or less, for a time that is not finite and
// for one after the year 9999.
QString FormatUnixTime(double t, const DateTimeSeparators& separators);
QString FormatUnixTime(double t);

}  // namespace pd

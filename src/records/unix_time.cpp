#include "records/unix_time.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace pd {

namespace {

// A character that shows by itself: not a format mark such as the
// right-to-left mark (U+200F) Arabic dates carry, a control, a space or a
// combining mark.
bool IsVisible(QChar c) { return c.isPrint() && !c.isSpace() && !c.isMark(); }

// The first character of a format that is neither a field letter nor a quote
// nor a space: the separator the locale puts between the fields. One that
// would not show gives the fallback, so the fields never run together.
QString SeparatorOf(const QString& format, const QString& fallback) {
    for (QChar c : format) {
        if (!c.isLetter() && c != u'\'' && c != u' ') return IsVisible(c) ? QString(c) : fallback;
    }
    return fallback;
}

// Writes v as `width` decimal digits, zeros in front.
char16_t* PutDigits(char16_t* at, qint64 v, int width) {
    for (int i = width - 1; i >= 0; --i, v /= 10) at[i] = static_cast<char16_t>(u'0' + v % 10);
    return at + width;
}

char16_t* PutText(char16_t* at, const QString& text) {
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), at);
    return at + text.size();
}

}  // namespace

DateTimeSeparators SeparatorsFor(const QLocale& locale) {
    DateTimeSeparators s;
    if (locale.language() == QLocale::C) return s;
    s.date = SeparatorOf(locale.dateFormat(QLocale::ShortFormat), s.date);
    s.time = SeparatorOf(locale.timeFormat(QLocale::ShortFormat), s.time);
    return s;
}

const DateTimeSeparators& LocaleSeparators() {
    static const DateTimeSeparators separators = SeparatorsFor(QLocale::system());
    return separators;
}

QString FormatUnixTime(double t) { return FormatUnixTime(t, LocaleSeparators()); }

std::optional<CalendarTime> CalendarTimeOf(double t) {
    if (t <= 0 || !std::isfinite(t)) return std::nullopt;
    constexpr double kMsPerDay = 86400000.0;
    // Days since 1899-12-30, as a floating-point day count, then to the
    // nearest millisecond with ties to even (the default rounding mode).
    const double dateTime = 25569.0 + t / 86400.0;
    const double ms = std::nearbyint(dateTime * kMsPerDay);
    if (!(ms < 2958466.0 * kMsPerDay)) return std::nullopt;  // 2958466 is day 10000-01-01
    const auto total = static_cast<qint64>(ms);
    const qint64 days = total / 86400000;
    const auto seconds = static_cast<int>(total % 86400000 / 1000);  // the rest of a second is dropped, not carried
    CalendarTime time;
    QDate(1899, 12, 30).addDays(days).getDate(&time.year, &time.month, &time.day);
    time.hour = seconds / 3600;
    time.minute = seconds / 60 % 60;
    time.second = seconds % 60;
    return time;
}

QString FormatUnixTime(double t, const DateTimeSeparators& separators) {
    const std::optional<CalendarTime> time = CalendarTimeOf(t);
    if (!time) return {};
    // Written in place: a list of half a million entries formats as many
    // times, and this is most of the work of showing it.
    QString out(15 + 2 * (separators.date.size() + separators.time.size()), Qt::Uninitialized);
    char16_t* at = reinterpret_cast<char16_t*>(out.data());
    at = PutDigits(at, time->year, 4);  // 1970 to 9999
    at = PutText(at, separators.date);
    at = PutDigits(at, time->month, 2);
    at = PutText(at, separators.date);
    at = PutDigits(at, time->day, 2);
    *at++ = u' ';
    at = PutDigits(at, time->hour, 2);
    at = PutText(at, separators.time);
    at = PutDigits(at, time->minute, 2);
    at = PutText(at, separators.time);
    PutDigits(at, time->second, 2);
    return out;
}

}  // namespace pd

#include "json/unix_time.h"

#include <QDate>
#include <QLocale>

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

QString TwoDigits(qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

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

QString FormatUnixTime(double t, const DateTimeSeparators& separators) {
    if (t <= 0 || !std::isfinite(t)) return {};
    constexpr double kMsPerDay = 86400000.0;
    // Days since 1899-12-30, as a floating-point day count, then to the
    // nearest millisecond with ties to even (the default rounding mode).
    const double dateTime = 25569.0 + t / 86400.0;
    const double ms = std::nearbyint(dateTime * kMsPerDay);
    if (!(ms < 2958466.0 * kMsPerDay)) return {};  // 2958466 is day 10000-01-01
    const auto total = static_cast<qint64>(ms);
    const qint64 days = total / 86400000;
    const qint64 msOfDay = total % 86400000;
    const QDate date = QDate(1899, 12, 30).addDays(days);
    const qint64 seconds = msOfDay / 1000;  // the rest of a second is dropped, not carried

    QString out;
    out.reserve(19);
    out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    out += separators.date;
    out += TwoDigits(date.month());
    out += separators.date;
    out += TwoDigits(date.day());
    out += u' ';
    out += TwoDigits(seconds / 3600);
    out += separators.time;
    out += TwoDigits(seconds / 60 % 60);
    out += separators.time;
    out += TwoDigits(seconds % 60);
    return out;
}

}  // namespace pd

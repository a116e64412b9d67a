#include "text/str_to_float_def.h"

#include <clocale>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include <locale.h>

namespace pd {

double StrToFloatDef(QStringView text, double def) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ') ++i;

    // NAN and the infinities are whole words after the leading spaces.
    const QStringView word = text.mid(i);
    if (word.compare(u"NAN", Qt::CaseInsensitive) == 0) return std::numeric_limits<double>::quiet_NaN();
    if (word.compare(u"INF", Qt::CaseInsensitive) == 0 || word.compare(u"+INF", Qt::CaseInsensitive) == 0) {
        return std::numeric_limits<double>::infinity();
    }
    if (word.compare(u"-INF", Qt::CaseInsensitive) == 0) return -std::numeric_limits<double>::infinity();

    // Collect the accepted grammar into plain ASCII for strtod under the C
    // rules of the "C" numeric locale (the decimal separator is always ".").
    std::string number;
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    if (i < n && (text[i] == u'+' || text[i] == u'-')) number.push_back(static_cast<char>(text[i++].unicode()));
    qsizetype digits = 0;
    while (isDigit(i)) {
        number.push_back(static_cast<char>(text[i++].unicode()));
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        number.push_back('.');
        ++i;
        while (isDigit(i)) {
            number.push_back(static_cast<char>(text[i++].unicode()));
            ++digits;
        }
    }
    if (digits == 0) return def;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        number.push_back('e');
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) number.push_back(static_cast<char>(text[i++].unicode()));
        if (!isDigit(i)) return def;
        while (isDigit(i)) number.push_back(static_cast<char>(text[i++].unicode()));
    }
    while (i < n && text[i] == u' ') ++i;
    if (i != n) return def;

    // from_chars would be locale-free, but strtod_l with the C locale is as
    // exact and accepts the leading "+" too.
    // A locale that cannot be made (no memory) fails the read; a static that
    // throws is made again on the next call.
    static const locale_t cLocale = [] {
        const locale_t made = newlocale(LC_NUMERIC_MASK, "C", nullptr);
        if (made == locale_t{}) throw std::bad_alloc();
        return made;
    }();
    return strtod_l(number.c_str(), nullptr, cLocale);
}

}  // namespace pd

#include "json/json_fields.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include <locale.h>

namespace pd {

QString JsonGetString(JsonValue obj, std::string_view key) { return obj.member(key).text(); }

double JsonGetNumber(JsonValue obj, std::string_view key) { return JsonNumber(obj.member(key)); }

double JsonNumber(JsonValue value) {
    if (value.isNumber()) {
        // A JSON number is already in the grammar below, and from_chars
        // rounds as strtod does: read its bytes without making a text first.
        // Out of range (no finite double, or a non-zero that rounds to zero)
        // goes the long way for strtod's answer.
        const std::string_view raw = value.raw();
        double number = 0;
        const auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), number);
        if (error == std::errc() && end == raw.data() + raw.size()) return number;
    }
    return StrToFloatDef(value.text(), 0);
}

JsonValue JsonGetObject(JsonValue obj, std::string_view key) {
    const JsonValue v = obj.member(key);
    return v.isObject() ? v : JsonValue();
}

JsonValue JsonGetArray(JsonValue obj, std::string_view key) {
    const JsonValue v = obj.member(key);
    return v.isArray() ? v : JsonValue();
}

bool IsEmptyText(QStringView s) { return s.isEmpty(); }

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

QStringView TrimView(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 0x20) ++b;
    while (e > b && s[e - 1].unicode() <= 0x20) --e;
    return s.mid(b, e - b);
}

QString Trim(const QString& s) {
    const QStringView v = TrimView(s);
    if (v.size() == s.size()) return s;
    return v.toString();
}

bool SameText(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace pd

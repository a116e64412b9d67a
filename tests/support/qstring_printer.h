#pragma once

#include <QString>

#include <ostream>

// Line breaks and other controls shown escaped, so that a failure message
// tells "a\r\nb" from "a\nb".
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"';
    for (const QChar c : s) {
        if (c == u'\r')
            *os << "\\r";
        else if (c == u'\n')
            *os << "\\n";
        else if (c == u'\t')
            *os << "\\t";
        else if (c.unicode() < 0x20 || c.isSurrogate())
            *os << "\\u" << std::hex << unsigned{c.unicode()} << std::dec;
        else
            *os << QString(c).toStdString();
    }
    *os << '"';
}

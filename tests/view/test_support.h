#pragma once

#include "json_helpers.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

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

namespace pd::test {

// Names a parameterised case after the `name` member of its row.
struct CaseName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
};

}  // namespace pd::test

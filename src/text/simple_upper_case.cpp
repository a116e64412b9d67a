#include "text/simple_upper_case.h"

#include <QChar>

#include <array>

namespace pd {

namespace {

using UpperCaseTable = std::array<char16_t, 0x10000>;

UpperCaseTable MakeUpperCaseTable() {
    UpperCaseTable table{};
    for (char32_t u = 0; u < 0x10000; ++u) {
        const auto unit = static_cast<char16_t>(u);
        table[u] = unit;
        if (QChar::isSurrogate(u)) continue;
        // QChar gives the unit back unchanged when its upper case is longer
        // than one character; a mapping out of the plane would need two units.
        const char32_t upper = QChar::toUpper(u);
        if (upper < 0x10000 && !QChar::isSurrogate(upper)) table[u] = static_cast<char16_t>(upper);
    }
    return table;
}

}  // namespace

const char16_t* SimpleUpperCaseTable() {
    static const UpperCaseTable table = MakeUpperCaseTable();
    return table.data();
}

char16_t SimpleUpperCase(char16_t unit) { return SimpleUpperCaseTable()[unit]; }

std::u16string SimpleUpperCased(QStringView text) {
    const char16_t* table = SimpleUpperCaseTable();
    std::u16string out(static_cast<std::size_t>(text.size()), u'\0');
    for (qsizetype i = 0; i < text.size(); ++i) out[static_cast<std::size_t>(i)] = table[text[i].unicode()];
    return out;
}

}  // namespace pd

/*
 * Takes a leading EF BB BF off before the conversion and puts U+FEFF back in front, because
 * fromUtf8 would drop it.
 */
#include "text/utf8_text.h"

namespace pd {

QString Utf8Text(std::string_view utf8) {
    constexpr std::string_view kFeff = "\xEF\xBB\xBF";
    if (utf8.substr(0, kFeff.size()) != kFeff) {
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }
    const std::string_view rest = utf8.substr(kFeff.size());
    return QChar(0xFEFF) + QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size()));
}

}  // namespace pd

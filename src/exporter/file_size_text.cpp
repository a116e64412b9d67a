/*
 * Writes a byte count as text, dividing by 1024 until the value fits its unit: 1536 gives "1.5
 * KB".
 */
#include "exporter/file_size_text.h"

#include <QString>

#include <cmath>
#include <iterator>

namespace pd {

std::string FileSizeText(double bytes) {
    // The negated comparison also refuses NaN.
    if (!(bytes >= 0) || std::isinf(bytes)) return {};
    if (bytes < 1024) {
        const long whole = std::lround(std::floor(bytes));
        return std::to_string(whole) + (whole == 1 ? " byte" : " bytes");
    }
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
    double value = bytes / 1024;
    std::size_t unit = 0;
    // 1023.96 KB would print as "1024.0 KB": it moves up a unit instead.
    while (value >= 1023.95 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        ++unit;
    }
    // Beyond the last unit the number just grows: 2048 TB prints as "2048.0 TB".
    return QString::number(value, 'f', 1).toStdString() + ' ' + kUnits[unit];
}

}  // namespace pd

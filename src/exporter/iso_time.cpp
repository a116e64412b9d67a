#include "exporter/iso_time.h"

#include "exporter/page_text.h"
#include "records/unix_time.h"

namespace pd {

std::string IsoTime(double unixSeconds) {
    QString text = FormatUnixTime(unixSeconds, DateTimeSeparators{QStringLiteral("-"), QStringLiteral(":")});
    if (text.isEmpty()) return {};
    text[10] = u'T';
    text += u'Z';
    return PageText(text);
}

}  // namespace pd

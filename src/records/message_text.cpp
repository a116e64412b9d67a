#include "records/message_text.h"

#include "json/json_fields.h"

namespace pd {

QString ExtractMessageText(JsonValue message) {
    const JsonValue content = JsonGetObject(message, "content");
    if (!content) return {};
    if (!SameText(JsonGetString(content, "content_type"), u"text")) return {};
    const JsonValue parts = JsonGetArray(content, "parts");
    if (!parts) return {};

    QString joined;
    bool first = true;
    for (const JsonValue part : parts.elements()) {
        if (!first) joined += QStringLiteral("\r\n");
        first = false;
        // An object or array part has the empty text: it adds only its separator.
        joined += part.text();
    }
    return NormalizeLineBreaks(joined);
}

namespace {

// Position of the first CR or LF that is not part of a CR LF pair, or -1.
qsizetype FirstLoneBreak(const QString& text) {
    const qsizetype n = text.size();
    const QChar* data = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] == u'\r') {
            if (i + 1 < n && data[i + 1] == u'\n') {
                ++i;
                continue;
            }
            return i;
        }
        if (data[i] == u'\n') return i;
    }
    return -1;
}

}  // namespace

QString NormalizeLineBreaks(const QString& text) {
    // One pass that gives what replacing every CR LF by LF, then every CR by
    // LF, then every LF by CR LF gives. Text that already has only CR LF is
    // shared, not copied.
    const qsizetype start = FirstLoneBreak(text);
    if (start < 0) return text;

    const qsizetype n = text.size();
    QString result;
    result.reserve(n + (n - start) / 4 + 1);
    result.append(text.constData(), start);
    for (qsizetype i = start; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 < n && text[i + 1] == u'\n') ++i;
            result += QStringLiteral("\r\n");
        } else if (c == u'\n') {
            result += QStringLiteral("\r\n");
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace pd

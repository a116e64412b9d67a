#include "records/message_text.h"

#include "json/json_fields.h"
#include "text/line_breaks.h"
#include "text/same_text.h"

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
    const QChar* const data = text.constData();
    const QChar* const end = data + text.size();
    for (const QChar* at = data; at < end; ++at) {
        const std::size_t length = LineBreakLength(at, end);
        if (length == 1) return at - data;
        if (length == 2) ++at;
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
    const QChar* const end = text.constData() + n;
    // The text between breaks goes over in one piece: a pasted log of
    // megabytes has tens of thousands of breaks and millions of characters.
    const QChar* run = text.constData() + start;
    for (const QChar* at = run; at < end;) {
        const std::size_t length = LineBreakLength(at, end);
        if (length == 0) {
            ++at;
            continue;
        }
        result.append(run, at - run);
        result += QStringLiteral("\r\n");
        at += length;
        run = at;
    }
    result.append(run, end - run);
    return result;
}

}  // namespace pd

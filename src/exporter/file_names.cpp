/*
 * Makes file names out of conversation titles. ConversationFileStem() cleans a title with
 * PortableName() and puts the date before it; a FileNameBook then cuts the stem to length, adds
 * the extension and keeps names apart through the set of case-folded names it has given out. The
 * book replaces no forbidden characters itself, so stems must be portable before they reach it.
 */
#include "exporter/file_names.h"

#include "records/unix_time.h"

namespace pd {

namespace {

bool IsForbidden(char16_t c) {
    switch (c) {
        case u'/':
        case u'\\':
        case u':':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|':
            return true;
        default:
            return false;
    }
}

bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Marks that reorder the text around them: in a file name they can make
// "evil\u202Efdp.md" show as "evildm.pdf".
bool IsDirectionControl(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Counts one UTF-16 unit outside a surrogate pair; CutToUtf8Bytes() counts a pair as 4 bytes
// itself.
qsizetype Utf8Bytes(char16_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

QString TrimSpacesAndDots(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && (s[begin] == u' ' || s[begin] == u'.')) ++begin;
    while (end > begin && (s[end - 1] == u' ' || s[end - 1] == u'.')) --end;
    return s.mid(begin, end - begin);
}

}  // namespace

QString PortableName(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out.append(text[i]);
            out.append(text[++i]);
        } else if (QChar::isSurrogate(c)) {
            out.append(QChar(0xFFFD));
        } else if (IsControl(c) || IsDirectionControl(c)) {
            out.append(u' ');
        } else if (IsForbidden(c)) {
            out.append(u'_');
        } else {
            out.append(QChar(c));
        }
    }
    // Trimmed last, because control characters have become spaces by now and may stand at either
    // end.
    return TrimSpacesAndDots(out);
}

QString ConversationFileStem(double createTime, const QString& title) {
    // One spelling of a title gives one name: a title in NFC and the same in
    // NFD would otherwise be two names that one file takes on a disk that
    // ignores normalisation.
    QString name = PortableName(title.normalized(QString::NormalizationForm_C));
    if (name.isEmpty()) name = QStringLiteral("(no title)");
    const QString time = FormatUnixTime(createTime, DateTimeSeparators{QStringLiteral("-"), QStringLiteral(":")});
    if (time.isEmpty()) return name;
    // The first ten characters are the date: "2024-05-01 Trip".
    return time.left(10) + u' ' + name;
}

QString CutToUtf8Bytes(const QString& text, qsizetype maxBytes) {
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype size = pair ? 4 : Utf8Bytes(text[i].unicode());
        // Stops before a character that would not fit whole, so neither a surrogate pair nor a
        // UTF-8 sequence is split.
        if (bytes + size > maxBytes) break;
        bytes += size;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

void FileNameBook::reserve(const QString& fileName) { taken_.insert(fileName.toCaseFolded()); }

namespace {

QString NumberedName(const QString& stem, const QString& extension, int n) {
    // The extension and the suffix are kept whole and only the stem is cut: with ".md" and " (2)",
    // 120 - 3 - 4 leaves 113 bytes for it. The cut may end at a space or a dot, hence the second
    // trim, which can only shorten the name.
    const qsizetype room = kMaxFileNameBytes - extension.toUtf8().size();
    const QString suffix = n == 1 ? QString() : QStringLiteral(" (%1)").arg(n);
    QString cut = TrimSpacesAndDots(CutToUtf8Bytes(stem, room - suffix.toUtf8().size()));
    if (cut.isEmpty()) cut = QStringLiteral("(no title)");
    return cut + suffix + extension;
}

}  // namespace

QString FileNameBook::claimOr(const QString& stem, const QString& otherStem, const QString& extension) {
    const QString name = NumberedName(stem, extension, 1);
    // Tests the name as cut, since two long stems may differ only in the part that is lost.
    if (taken_.contains(name.toCaseFolded())) return claim(otherStem, extension);
    taken_.insert(name.toCaseFolded());
    return name;
}

QString FileNameBook::claim(const QString& stem, const QString& extension) {
    // Ends at the first free number: once "Trip.md" is taken, "trip" gets "trip (2).md".
    for (int n = 1;; ++n) {
        const QString name = NumberedName(stem, extension, n);
        const QString key = name.toCaseFolded();
        if (taken_.contains(key)) continue;
        taken_.insert(key);
        return name;
    }
}

}  // namespace pd

#include "app/startup_config.h"

#include "base/errno_text.h"
#include "base/failure.h"
#include "text/utf8_validation.h"

#include <QFile>
#include <QFileInfo>
#include <QStringView>

#include <cerrno>

namespace pd {
namespace {

bool IsDecimalDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsHexDigit(QChar c) { return IsDecimalDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// Decimal with an optional sign, or hexadecimal after "$", "0x" or "0X".
// True only for an integer other than zero; any other text reads as false.
// Digits are checked rather than converted, so no length overflows.
bool IsNonzeroInteger(QStringView value) {
    QStringView digits;
    bool (*isDigit)(QChar) = IsDecimalDigit;
    if (value.startsWith(u'$')) {
        digits = value.mid(1);
        isDigit = IsHexDigit;
    } else if (value.startsWith(u"0x") || value.startsWith(u"0X")) {
        digits = value.mid(2);
        isDigit = IsHexDigit;
    } else if (value.startsWith(u'+') || value.startsWith(u'-')) {
        digits = value.mid(1);
    } else {
        digits = value;
    }
    if (digits.isEmpty()) return false;
    bool nonzero = false;
    for (QChar c : digits) {
        if (!isDigit(c)) return false;
        nonzero = nonzero || c != u'0';
    }
    return nonzero;
}

}  // namespace

bool ReadStartHidden(const QByteArray& content) {
    QByteArrayView bytes(content);
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    if (const auto bad = FindInvalidUtf8(bytes.data(), static_cast<std::size_t>(bytes.size())))
        throw EncodingError(static_cast<qint64>(*bad) + (content.size() - bytes.size()));
    const QString text = QString::fromUtf8(bytes);

    bool seenUi = false;  // a UI header has been met
    bool inFirstUi = false;
    qsizetype pos = 0;
    while (pos <= text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        const QStringView line = QStringView(text).mid(pos, end - pos).trimmed();
        pos = end + ((end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') ? 2 : 1);

        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            const bool isUi = line.mid(1, line.size() - 2).trimmed().compare(u"UI", Qt::CaseInsensitive) == 0;
            // Keys under a second header of the same section are ignored.
            inFirstUi = isUi && !seenUi;
            seenUi = seenUi || isUi;
            continue;
        }
        if (!inFirstUi) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        if (line.left(eq).trimmed().compare(u"StartHidden", Qt::CaseInsensitive) != 0) continue;
        // The first occurrence of the key decides.
        return IsNonzeroInteger(line.mid(eq + 1).trimmed());
    }
    return false;
}

bool ReadStartHiddenFile(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    // Qt's own reasons are the C library's English; ours are the user's words.
    if (QFileInfo(path).isDir()) throw FileOpenError(path, ErrnoText(EISDIR));
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) throw FileOpenError(path, errno ? ErrnoText(errno) : file.errorString());
    errno = 0;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) throw FileOpenError(path, errno ? ErrnoText(errno) : file.errorString());
    try {
        return ReadStartHidden(content);
    } catch (const EncodingError& e) {
        throw Failure(QStringLiteral("設定ファイル「%1」を読めません: %2").arg(path, e.message()));
    }
}

}  // namespace pd

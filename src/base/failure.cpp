/*
 * Builds the user's text for each kind of failure once, in its constructor, and passes it to the
 * Failure base, which serves it as a QString and as UTF-8.
 */
#include "base/failure.h"

namespace pd {

// message_ is declared before utf8_ and so is filled first; utf8_ must convert the member, as the
// parameter has been moved from. Keeping the bytes lets what() return a pointer that lasts as long
// as the exception.
Failure::Failure(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

// The base is built before the members, so the text is composed before path and reason are moved
// away. One arg() call fills both places, so a "%2" within the path stays as it is.
FileOpenError::FileOpenError(QString path, QString reason)
    : Failure(QStringLiteral("「%1」を開けません: %2").arg(path, reason)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

EncodingError::EncodingError(qint64 byteOffset, bool cutShort)
    : Failure((cutShort ? QStringLiteral("ファイルが UTF-8 のテキストではありません: バイトオフセット %1 "
                                         "から末尾までが文字の途中で終わっています。ファイルが途中で切れているようです")
                        : QStringLiteral("ファイルが UTF-8 のテキストではありません: バイトオフセット %1 に UTF-8 "
                                         "として読めないバイト列があります"))
                  .arg(byteOffset)),
      byteOffset_(byteOffset) {}

JsonParseError::JsonParseError() : Failure(QStringLiteral("JSON parse error")) {}

FileTooLargeError::FileTooLargeError(std::uint64_t bytes, std::uint64_t maxBytes)
    : Failure(QStringLiteral("ファイルが大きすぎて開けません: %1 バイトありますが、読めるのは %2 バイトまでです")
                  .arg(QString::number(static_cast<qulonglong>(bytes)),
                       QString::number(static_cast<qulonglong>(maxBytes)))) {}

ZipError::ZipError(const QString& zipPath, const QString& problem)
    : Failure(QStringLiteral("ZIP アーカイブ「%1」%2").arg(zipPath, problem)) {}

ExportPartError::ExportPartError(const QString& label, const QString& cause)
    : Failure(QStringLiteral("%1を読めません: %2").arg(label, cause)) {}

QString FileLabel(const QString& path) { return QStringLiteral("「%1」").arg(path); }

QString ZipMemberLabel(const QString& zipPath, const QString& member) {
    return QStringLiteral("ZIP アーカイブ「%1」のメンバー「%2」").arg(zipPath, member);
}

FileChangedError::FileChangedError(const QString& path)
    : Failure(QStringLiteral("「%1」は開いた後で変更されました。正しく表示するには開き直してください").arg(path)) {}

}  // namespace pd

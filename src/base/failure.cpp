#include "base/failure.h"

namespace pd {

Failure::Failure(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

FileOpenError::FileOpenError(QString path, QString reason)
    : Failure(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

EncodingError::EncodingError(qint64 byteOffset)
    : Failure(QStringLiteral("The file is not valid UTF-8 (invalid byte sequence at byte offset %1)").arg(byteOffset)),
      byteOffset_(byteOffset) {}

JsonParseError::JsonParseError() : Failure(QStringLiteral("JSON parse error")) {}

FileTooLargeError::FileTooLargeError(std::uint64_t bytes, std::uint64_t maxBytes)
    : Failure(QStringLiteral("The file is too large to open (%1 bytes; at most %2 bytes can be read)")
                  .arg(static_cast<qulonglong>(bytes))
                  .arg(static_cast<qulonglong>(maxBytes))) {}

ZipError::ZipError(const QString& zipPath, const QString& problem)
    : Failure(QStringLiteral("The archive \"%1\" %2").arg(zipPath, problem)) {}

}  // namespace pd

/*
 * Reads a file whole; a failed open looks the same as an empty file.
 */
#include "file_bytes.h"

#include <QFile>

namespace pd::test {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace pd::test

#pragma once

#include <QByteArray>
#include <QString>

namespace pd::test {

// The whole content of the file at `path`, or nothing when it cannot be read.
QByteArray ReadAll(const QString& path);

}  // namespace pd::test

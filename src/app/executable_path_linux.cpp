/*
 * Finds the executable through its /proc link and cuts paths at the last slash.
 */
#include "app/executable_path.h"

#include <QFile>

#include <unistd.h>

#include <array>

namespace pd {

QString ExecutablePath() {
    std::array<char, 4096> buffer{};
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink truncates without an error, so a completely filled buffer counts as failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
    return QFile::decodeName(QByteArray(buffer.data(), static_cast<qsizetype>(n)));
}

QString DirectoryOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    // A bare file name lies in the current directory.
    if (slash < 0) return QStringLiteral(".");
    if (slash == 0) return QStringLiteral("/");
    return path.left(slash);
}

}  // namespace pd

/*
 * Brings the file at a path into a PaddedText, mapped if the system allows it and read otherwise.
 * ReadPlainFile turns away what is not a regular file, then hands the descriptor and the size from
 * fstat to ReadOpenFile, which checks that size before any memory is taken for it. No state is
 * shared between calls, and OpenFile closes the descriptor also when an exception passes.
 */
#include "input/plain_file_reader.h"

#include "base/errno_text.h"
#include "base/failure.h"
#include "base/page_warmer.h"
#include "json/json_document.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

namespace pd {

OpenFile::~OpenFile() {
    if (fd >= 0) close(fd);
}

void RefuseNonFile(const QString& path, mode_t mode) {
    if (S_ISDIR(mode))
        throw FileOpenError(path, QStringLiteral("フォルダーです。エクスポートファイルを選んでください"));
    if (S_ISCHR(mode))
        throw FileOpenError(path, QStringLiteral("文字デバイスです。エクスポートファイルを選んでください"));
    if (S_ISBLK(mode))
        throw FileOpenError(path, QStringLiteral("ブロックデバイスです。エクスポートファイルを選んでください"));
    if (S_ISSOCK(mode)) throw FileOpenError(path, QStringLiteral("ソケットです。エクスポートファイルを選んでください"));
}

void CheckSize(std::uint64_t bytes) {
    if (bytes > JsonDocument::kMaxInputBytes) throw FileTooLargeError(bytes, JsonDocument::kMaxTextBytes);
}

std::size_t ReadFully(int fd, char* to, std::size_t capacity, const QString& path) {
    std::size_t used = 0;
    while (used < capacity) {
        const ssize_t got = read(fd, to + used, capacity - used);
        if (got < 0) {
            // A signal came before any byte did; `used` still holds, so the same read is tried
            // again.
            if (errno == EINTR) continue;
            throw FileOpenError(path, ErrnoText(errno));
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    return used;
}

namespace {

// `size` has passed CheckSize.
PaddedText ReadRegularFile(int fd, std::size_t size, const QString& path) {
    PaddedText text(size);
    // Read a step at a time, so that the warmer knows where to go on.
    PageWarmer warmer(text.data(), size, size);
    std::size_t used = 0;
    while (used < size) {
        warmer.writerAt(used);
        const std::size_t want = std::min(PageWarmer::kStep, size - used);
        const std::size_t got = ReadFully(fd, text.data() + used, want, path);
        used += got;
        if (got < want) break;  // a file that shrank meanwhile gives what is there
    }
    text.setSize(used);
    return text;
}

}  // namespace

PaddedText ReadOpenFile(int fd, std::size_t size, const QString& path) {
    CheckSize(size);
    if (std::optional<PaddedText> mapped = PaddedText::mapFile(fd, size)) return std::move(*mapped);
    return ReadRegularFile(fd, size, path);
}

PaddedText ReadPlainFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // A failed stat is passed over, as open meets the same path and reports the reason.
    if (stat(native.constData(), &st) == 0) RefuseNonFile(path, st.st_mode);
    OpenFile file;
    file.fd = open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) throw FileOpenError(path, ErrnoText(errno));
    if (fstat(file.fd, &st) != 0) throw FileOpenError(path, ErrnoText(errno));
    // Asked again of the descriptor, because the path may have come to name something else since
    // stat.
    RefuseNonFile(path, st.st_mode);
    // RefuseNonFile names just four kinds; whatever else is not regular ends here, since st_size
    // measures the content only of a regular file.
    if (!S_ISREG(st.st_mode)) throw FileOpenError(path, QStringLiteral("通常のファイルではありません"));
    return ReadOpenFile(file.fd, static_cast<std::size_t>(st.st_size), path);
}

}  // namespace pd

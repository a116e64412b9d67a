#include "input/export_file_reader.h"

#include "base/errno_text.h"
#include "base/failure.h"
#include "base/page_warmer.h"
#include "input/zip_member_reader.h"
#include "json/json_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

namespace pd {

namespace {

struct OpenFile {
    int fd = -1;
    ~OpenFile() {
        if (fd >= 0) close(fd);
    }
};

// A folder, a device or a socket holds no export, and reading a device such
// as /dev/zero would never end: they are refused before they are read.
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

// Reads until `capacity` bytes or the end; returns how many came.
std::size_t ReadFully(int fd, char* to, std::size_t capacity, const QString& path) {
    std::size_t used = 0;
    while (used < capacity) {
        const ssize_t got = read(fd, to + used, capacity - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileOpenError(path, ErrnoText(errno));
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    return used;
}

PaddedText ReadZipMember(ZipMemberReader& member) {
    // Inflated straight into the text's own buffer.
    const auto size = static_cast<std::size_t>(member.size());
    PaddedText text(size);
    {
        // The inflater writes the whole member in one call and reports no
        // progress: the warmer runs from the front to the end, and where the
        // inflater passes it, it finds the pages there and moves on.
        PageWarmer warmer(text.data(), size, size);
        member.readInto(text.data());
    }
    text.setSize(size);
    return text;
}

// A pipe has no size to go by: grow as the bytes come.
PaddedText ReadPipe(int fd, const QString& path) {
    std::string bytes;
    char chunk[1 << 16];
    for (;;) {
        const std::size_t got = ReadFully(fd, chunk, sizeof chunk, path);
        bytes.append(chunk, got);
        CheckSize(bytes.size());
        if (got < sizeof chunk) break;
    }
    if (StartsLikeZip(bytes)) return ReadZipExport(bytes, path);
    return PaddedText::copyOf(bytes);
}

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

PaddedText ReadZipExport(std::string_view zip, const QString& zipName) {
    ZipMemberReader member = ZipMemberReader::fromBytes(zip, zipName);
    return ReadZipMember(member);
}

PaddedText ReadExportFile(const QString& path) {
    const QByteArray native = path.toLocal8Bit();
    // Opening a device can itself block or act, so the kind is checked first;
    // and again on the open file, in case the name changed meanwhile.
    struct stat st {};
    if (stat(native.constData(), &st) == 0) RefuseNonFile(path, st.st_mode);
    OpenFile file;
    file.fd = open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) throw FileOpenError(path, ErrnoText(errno));
    if (fstat(file.fd, &st) != 0) throw FileOpenError(path, ErrnoText(errno));
    RefuseNonFile(path, st.st_mode);

    if (!S_ISREG(st.st_mode)) return ReadPipe(file.fd, path);

    const auto size = static_cast<std::size_t>(st.st_size);
    char head[4] = {};
    const ssize_t headBytes = pread(file.fd, head, sizeof head, 0);
    if (headBytes > 0 && StartsLikeZip(std::string_view(head, static_cast<std::size_t>(headBytes)))) {
        ZipMemberReader member = ZipMemberReader::fromFile(file.fd, size, path);
        return ReadZipMember(member);
    }
    CheckSize(size);
    // Mapped, the file's pages stay the page cache's instead of becoming
    // memory of ours; read when it cannot be mapped.
    if (std::optional<PaddedText> mapped = PaddedText::mapFile(file.fd, size)) return std::move(*mapped);
    return ReadRegularFile(file.fd, size, path);
}

}  // namespace pd

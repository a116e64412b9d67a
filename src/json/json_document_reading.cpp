#include "json/json_document.h"

#include "json/failure.h"
#include "json/zip_member_reader.h"
#include "text/page_warmer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

// The ways a text comes into a document's buffer: bytes in memory, a file, a
// pipe, or a zip archive's export member. Parsing is the reader's own file.

namespace pd {

namespace {

struct OpenFile {
    int fd = -1;
    ~OpenFile() {
        if (fd >= 0) close(fd);
    }
};

QString ErrnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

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

}  // namespace

std::unique_ptr<JsonDocument> JsonDocument::fromBytes(std::string_view bytes) {
    std::unique_ptr<JsonDocument> doc(new JsonDocument());
    // The text ends exactly where the guard page begins, so no read past the
    // padding can go unnoticed.
    doc->buffer_ = PageBuffer(bytes.size() + kPadding);
    char* start = doc->buffer_.data() + (doc->buffer_.size() - bytes.size() - kPadding);
    if (!bytes.empty()) std::memcpy(start, bytes.data(), bytes.size());
    doc->data_ = start;
    doc->size_ = bytes.size();
    doc->parse();
    return doc;
}

std::unique_ptr<JsonDocument> JsonDocument::fromArchiveBytes(std::string_view archive, const QString& archiveName) {
    ZipMemberReader member = ZipMemberReader::fromBytes(archive, archiveName);
    return fromArchiveMember(member);
}

std::unique_ptr<JsonDocument> JsonDocument::fromArchiveMember(ZipMemberReader& member) {
    // Inflated straight into the document's own buffer, text at its start.
    std::unique_ptr<JsonDocument> doc(new JsonDocument());
    doc->buffer_ = PageBuffer(static_cast<std::size_t>(member.size()) + kPadding);
    {
        // The inflater writes the whole member in one call and reports no
        // progress: the warmer runs from the front to the end, and where the
        // inflater passes it, it finds the pages there and moves on.
        PageWarmer warmer(doc->buffer_.data(), static_cast<std::size_t>(member.size()),
                          static_cast<std::size_t>(member.size()));
        member.readInto(doc->buffer_.data());
    }
    doc->data_ = doc->buffer_.data();
    doc->size_ = static_cast<std::size_t>(member.size());
    doc->parse();
    return doc;
}

std::unique_ptr<JsonDocument> JsonDocument::fromFile(const QString& path) {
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

    auto readFully = [&](char* to, std::size_t capacity) {
        std::size_t used = 0;
        while (used < capacity) {
            const ssize_t got = read(file.fd, to + used, capacity - used);
            if (got < 0) {
                if (errno == EINTR) continue;
                throw FileOpenError(path, ErrnoText(errno));
            }
            if (got == 0) break;
            used += static_cast<std::size_t>(got);
        }
        return used;
    };

    if (!S_ISREG(st.st_mode)) {
        // A pipe has no size to go by: grow as the bytes come.
        std::string bytes;
        char chunk[1 << 16];
        for (;;) {
            const std::size_t got = readFully(chunk, sizeof chunk);
            bytes.append(chunk, got);
            if (got < sizeof chunk) break;
        }
        if (StartsLikeZip(bytes)) return fromArchiveBytes(bytes, path);
        return fromBytes(bytes);
    }

    const auto size = static_cast<std::size_t>(st.st_size);
    char head[4] = {};
    const ssize_t headBytes = pread(file.fd, head, sizeof head, 0);
    if (headBytes > 0 && StartsLikeZip(std::string_view(head, static_cast<std::size_t>(headBytes)))) {
        ZipMemberReader member = ZipMemberReader::fromFile(file.fd, size, path);
        return fromArchiveMember(member);
    }
    std::unique_ptr<JsonDocument> doc(new JsonDocument());
    doc->buffer_ = PageBuffer(size + kPadding);
    doc->data_ = doc->buffer_.data();
    {
        // Read a step at a time, so that the warmer knows where to go on.
        PageWarmer warmer(doc->buffer_.data(), size, size);
        std::size_t used = 0;
        while (used < size) {
            warmer.writerAt(used);
            const std::size_t want = std::min(PageWarmer::kStep, size - used);
            const std::size_t got = readFully(doc->buffer_.data() + used, want);
            used += got;
            if (got < want) break;  // a file that shrank meanwhile gives what is there
        }
        doc->size_ = used;
    }
    doc->parse();
    return doc;
}

}  // namespace pd

#include "input/export_file_reader.h"

#include "base/errno_text.h"
#include "base/failure.h"
#include "input/export_layout.h"
#include "input/folder_export_texts.h"
#include "input/plain_file_reader.h"
#include "input/zip_export_texts.h"
#include "input/zip_member_reader.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace pd {

namespace {

ExportTexts SingleText(PaddedText text, const QString& path) {
    ExportTexts texts;
    texts.texts.push_back({std::move(text), path, FileLabel(path)});
    return texts;
}

// A pipe has no size to go by: grow as the bytes come.
ExportTexts ReadPipe(int fd, const QString& path) {
    std::string bytes;
    char chunk[1 << 16];
    for (;;) {
        const std::size_t got = ReadFully(fd, chunk, sizeof chunk, path);
        bytes.append(chunk, got);
        CheckSize(bytes.size());
        if (got < sizeof chunk) break;
    }
    if (StartsLikeZip(bytes)) return ReadZipExport(bytes, path);
    return SingleText(PaddedText::copyOf(bytes), path);
}

}  // namespace

ExportTexts ReadZipExport(std::string_view zip, const QString& zipName) {
    ZipMemberReader reader = ZipMemberReader::fromBytes(zip, zipName);
    return ReadZipTexts(reader, zipName);
}

ExportTexts ReadExport(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // Opening a device can itself block or act, so the kind is checked first;
    // and again on the open file, in case the name changed meanwhile.
    struct stat st {};
    if (stat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return ReadExportFolder(path, path);
        RefuseNonFile(path, st.st_mode);
    }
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
        ZipMemberReader reader = ZipMemberReader::fromFile(file.fd, size, path);
        return ReadZipTexts(reader, path);
    }
    // The manifest of an unpacked export stands for the whole of it.
    if (QFileInfo(path).fileName() == export_layout::NameText(export_layout::kManifestName))
        return ReadExportFolder(QFileInfo(path).path(), path);
    return SingleText(ReadOpenFile(file.fd, size, path), path);
}

}  // namespace pd

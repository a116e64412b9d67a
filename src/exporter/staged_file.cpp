#include "exporter/staged_file.h"

#include "base/errno_text.h"
#include "base/failure.h"
#include "exporter/temporary_files.h"

#include <QFile>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace pd {

StagedFile::StagedFile(const QString& folder) : folder_(folder) {
    // A name of this process that no other file has: made with O_EXCL, and
    // counted on past one that is taken. The mode is an ordinary file's,
    // under the user's umask.
    static std::atomic<unsigned> counter{0};
    const QByteArray prefix = TemporaryFilePrefix(folder);
    for (int attempt = 0;; ++attempt) {
        tempPath_ = prefix + QByteArray::number(counter++) + ".tmp";
        // Kept before it is made, so that a signal in between finds it.
        entry_ = KeepTemporaryFile(tempPath_);
        fd_ = open(tempPath_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            // Made while a signal's handler ended the process on another core.
            if (TemporaryFilesEnding()) unlink(tempPath_.constData());
            return;
        }
        const int err = errno;
        forget();
        if (err != EEXIST || attempt == 100) fail(QStringLiteral("フォルダー「%1」に書き込めません: %2"), folder, err);
    }
}

StagedFile::~StagedFile() {
    if (fd_ >= 0) {
        close(fd_);
        unlink(tempPath_.constData());
    }
    ForgetTemporaryFile(entry_);
}

void StagedFile::fail(const QString& format, const QString& path, int err) const {
    throw Failure(format.arg(path, ErrnoText(err)));
}

void StagedFile::forget() {
    ForgetTemporaryFile(entry_);
    entry_ = -1;
}

void StagedFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(QStringLiteral("フォルダー「%1」に書き込めません: %2"), folder_, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void StagedFile::writeAt(std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(QStringLiteral("フォルダー「%1」に書き込めません: %2"), folder_, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
}

void StagedFile::commit(const QString& finalPath, bool replace) {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        const int err = errno;
        unlink(tempPath_.constData());
        forget();
        fail(QStringLiteral("「%1」を書き込めません: %2"), finalPath, err);
    }
    const QByteArray target = QFile::encodeName(finalPath);
    int result = 0;
    if (replace) {
        result = rename(tempPath_.constData(), target.constData());
    } else {
        result = renameat2(AT_FDCWD, tempPath_.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
        if (result != 0 && errno == EINVAL) {
            // A file system without the no-replace rename: check, then rename.
            struct stat st;
            if (lstat(target.constData(), &st) == 0) {
                errno = EEXIST;
            } else {
                result = rename(tempPath_.constData(), target.constData());
            }
        }
    }
    const int err = result != 0 ? errno : 0;
    if (result != 0) unlink(tempPath_.constData());
    // Once renamed or removed, the name is no longer one to remove on a signal.
    forget();
    if (result != 0) {
        if (err == EEXIST)
            throw Failure(
                QStringLiteral("「%1」はすでにあります。何も置き換えていません (--force を付けると置き換えます)")
                    .arg(finalPath));
        fail(QStringLiteral("「%1」を書き込めません: %2"), finalPath, err);
    }
}

}  // namespace pd

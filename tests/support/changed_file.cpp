/*
 * Creates a test file and then alters it through POSIX calls, some acting on the same file and
 * some on its name. ScratchFile writes the content and sets its times back; ApplyChange measures
 * the current size first, since several changes derive their length from it. Errors become test
 * failures, and an ASSERT in a helper returns from that helper only.
 */
#include "changed_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <random>
#include <string>

namespace pd::test {

namespace {

std::string Native(const QString& path) { return path.toLocal8Bit().toStdString(); }

// write may take fewer bytes than it was given, so the loop goes on from `done` until nothing is
// left.
void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        ASSERT_GT(wrote, 0);
        done += static_cast<std::size_t>(wrote);
    }
}

// `flags` decides what happens to old content: 0 writes over it from the start without cutting the
// file, O_APPEND adds at the end, and O_CREAT | O_TRUNC starts afresh.
void WriteFile(const std::string& path, const std::string& bytes, int flags) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0644);
    ASSERT_GE(fd, 0) << path;
    WriteAll(fd, bytes);
    close(fd);
}

std::size_t FileSize(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return static_cast<std::size_t>(st.st_size);
}

}  // namespace

ScratchFile::ScratchFile(const QByteArray& bytes, const QString& name) : path_(dir_.filePath(name)) {
    EXPECT_TRUE(dir_.isValid());
    const std::string path = Native(path_);
    WriteFile(path, bytes.toStdString(), O_CREAT | O_TRUNC);
    const timespec dayAgo{std::time(nullptr) - 86400, 0};
    const timespec times[2] = {dayAgo, dayAgo};
    // This has to follow the write, which would set the modification time to now again.
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void ApplyChange(const QString& qpath, FileChange change) {
    const std::string path = Native(qpath);
    const std::size_t size = FileSize(path);
    switch (change) {
        case FileChange::TruncatedToHalf:
            ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size / 2)), 0);
            return;
        case FileChange::TruncatedToNothing:
            ASSERT_EQ(truncate(path.c_str(), 0), 0);
            return;
        case FileChange::ZerosInPlace:
            WriteFile(path, std::string(size, '\0'), 0);
            return;
        case FileChange::RandomBytesInPlace: {
            // The fixed seed gives the same bytes on every run, so a failure can be repeated.
            std::mt19937 random(19);
            std::string bytes(size, '\0');
            for (char& c : bytes) c = static_cast<char>(random());
            WriteFile(path, bytes, 0);
            return;
        }
        case FileChange::GrownInPlace:
            WriteFile(path, std::string(5000, 'x'), O_APPEND);
            return;
        case FileChange::RenamedOver: {
            // The new file lies beside the old one, which keeps the rename within one file system.
            // A descriptor opened earlier still refers to the old file.
            const std::string next = path + ".new";
            WriteFile(next, std::string(size, ' '), O_CREAT | O_TRUNC);
            ASSERT_EQ(std::rename(next.c_str(), path.c_str()), 0);
            return;
        }
        case FileChange::Removed:
            ASSERT_EQ(unlink(path.c_str()), 0);
            return;
    }
}

}  // namespace pd::test

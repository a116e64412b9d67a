// What a run removes from the folder it writes into: only temporary files of
// ours whose process is gone.

#include "exporter/temporary_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace pd {
namespace {

struct LeftFile {
    QString name;
    bool directory = false;  // a folder of that name, not a file
    bool removed = false;
};

TEST(StaleTemporaryFiles, OnlyOursOfAGoneProcessAreRemoved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString self = QString::number(getpid());
    // 999999999 is above any process id the system gives; process 1 runs.
    const LeftFile files[] = {
        {QStringLiteral(".parleydeck-999999999-0.tmp"), false, true},
        {QStringLiteral(".parleydeck-999999999-17.tmp"), false, true},
        {QStringLiteral(".parleydeck-") + self + QStringLiteral("-0.tmp")},  // this run's own
        {QStringLiteral(".parleydeck-1-0.tmp")},                             // a running process's
        {QStringLiteral(".parleydeck-999999998-1.tmp"), true},               // a folder
        {QStringLiteral(".parleydeck-notes.tmp")},
        {QStringLiteral(".parleydeck-999999999.tmp")},
        {QStringLiteral(".parleydeck-999999999-0.tmp.bak")},
        {QStringLiteral("parleydeck-999999999-0.tmp")},
        {QStringLiteral(".parleydeck-9999999999-0.tmp")},  // more digits than a process id has
        {QStringLiteral("notes.md")},
    };
    for (const LeftFile& file : files) {
        const QString path = dir.filePath(file.name);
        if (file.directory) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            QFile made(path);
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        }
    }
    // A link named as ours stays, and so does what it points to.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("notes.md")),
                            dir.filePath(QStringLiteral(".parleydeck-999999997-2.tmp"))));

    RemoveStaleTemporaryFiles(dir.path());

    for (const LeftFile& file : files)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(file.name)), !file.removed) << file.name.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral(".parleydeck-999999997-2.tmp"))).isSymLink());
}

}  // namespace
}  // namespace pd

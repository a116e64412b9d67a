#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace pd::test {

// A file of the test's own in a fresh temporary folder. Its times are set
// back a day, so that a write made now changes them even when the file
// system's clock has not ticked since the file was made.
class ScratchFile {
public:
    explicit ScratchFile(const QByteArray& bytes, const QString& name = QStringLiteral("export.json"));
    const QString& path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

// What another program may do to a file while the viewer has it open.
enum class FileChange {
    TruncatedToHalf,     // cut to half its size
    TruncatedToNothing,  // cut to no bytes
    ZerosInPlace,        // every byte written over with zero, the size kept
    RandomBytesInPlace,  // every byte written over with random bytes, the size kept
    GrownInPlace,        // bytes appended
    RenamedOver,         // a new file of the same size renamed over it
    Removed,             // its name removed
};

// Does `change` to the file at `path`; a failure of the test when the system refuses.
void ApplyChange(const QString& path, FileChange change);

}  // namespace pd::test

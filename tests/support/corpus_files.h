#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace pd::test {

// One input a fuzzer kept (or was seeded with).
struct CorpusFile {
    QString name;
    QByteArray bytes;
};

// Every file of a fuzz corpus folder, by name; none when the folder is
// missing. Throws std::runtime_error when a file cannot be read.
std::vector<CorpusFile> ReadCorpus(const QString& folder);

}  // namespace pd::test

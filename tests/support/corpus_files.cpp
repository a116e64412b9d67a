/*
 * Lists a folder's files in name order and reads each whole into memory, stopping with an
 * exception at the first that does not open.
 */
#include "corpus_files.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace pd::test {

std::vector<CorpusFile> ReadCorpus(const QString& folder) {
    const QDir dir(folder);
    std::vector<CorpusFile> files;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + file.fileName().toStdString());
        files.push_back({name, file.readAll()});
    }
    return files;
}

}  // namespace pd::test

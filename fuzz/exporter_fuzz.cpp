// The exporter as a whole: any bytes as an export (a bare JSON file, or a
// zip archive whose members give images), written out as Markdown and as
// HTML with every branch. Nothing may crash, and nothing may be written
// outside the folder named: after each run the sandbox holds the input and
// the two folders, and those only finished pages, the index and assets/.
#include "archive/conversation_archive.h"
#include "base/failure.h"
#include "exporter/page_exporter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>

namespace {

// Every entry under `folder` is a page, the index or a file in assets/, none
// of them hidden (a temporary file left behind) or a link.
void CheckFolder(const QString& folder, const QString& extension) {
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = QDir(folder).relativeFilePath(info.filePath());
        if (info.isSymLink() || info.fileName().startsWith(u'.')) std::abort();
        if (info.fileName().toUtf8().size() > 120) std::abort();
        if (info.isDir()) {
            if (relative != QStringLiteral("assets")) std::abort();
        } else if (!relative.startsWith(QStringLiteral("assets/")) && !relative.endsWith(extension)) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QTemporaryDir sandbox;
    if (!sandbox.isValid()) return 0;
    const QString input = sandbox.filePath(QStringLiteral("input"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly)) return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    std::unique_ptr<pd::ConversationArchive> archive;
    try {
        archive = pd::ConversationArchive::load(input);
    } catch (const pd::Failure& e) {
        if (e.message().isEmpty()) std::abort();
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (const auto format : {pd::PageFormatChoice::Markdown, pd::PageFormatChoice::Html}) {
        pd::ExporterOptions options;
        options.format = format;
        options.branches = pd::BranchChoice::All;
        options.folder =
            sandbox.filePath(format == pd::PageFormatChoice::Html ? QStringLiteral("html") : QStringLiteral("md"));
        try {
            pd::ExportPages(*archive, input, options, {}, [](std::string_view) {});
        } catch (const pd::Failure& e) {
            if (e.message().isEmpty()) std::abort();
        }
    }
    const QStringList top = QDir(sandbox.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : top)
        if (name != QStringLiteral("input") && name != QStringLiteral("md") && name != QStringLiteral("html"))
            std::abort();
    CheckFolder(sandbox.filePath(QStringLiteral("md")), QStringLiteral(".md"));
    CheckFolder(sandbox.filePath(QStringLiteral("html")), QStringLiteral(".html"));
    return 0;
}

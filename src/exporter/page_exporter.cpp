#include "exporter/page_exporter.h"

#include "archive/conversation_archive.h"
#include "base/failure.h"
#include "base/thread_policy.h"
#include "base/two_cores.h"
#include "exporter/file_names.h"
#include "exporter/html_format.h"
#include "exporter/image_shelf.h"
#include "exporter/markdown_format.h"
#include "exporter/page_writer.h"
#include "exporter/staged_file.h"
#include "records/conversation_data.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

namespace pd {

namespace {

std::unique_ptr<PageFormat> MakeFormat(PageFormatChoice choice) {
    switch (choice) {
        case PageFormatChoice::Markdown:
            return std::make_unique<MarkdownFormat>();
        case PageFormatChoice::Html:
            return std::make_unique<HtmlFormat>();
    }
    return std::make_unique<MarkdownFormat>();
}

// The conversations to write: every listed one, or the one asked for.
std::vector<TConversationData> Chosen(const ConversationArchive& archive, const std::optional<int>& index) {
    if (!index) return archive.records();
    if (*index < 0 || static_cast<std::size_t>(*index) >= archive.elementCount())
        throw Failure(QStringLiteral("会話インデックス範囲外です"));
    const ArchiveElement element = archive.element(static_cast<std::size_t>(*index));
    if (!element.value().isObject()) throw Failure(QStringLiteral("会話オブジェクト取得失敗"));
    return {ReadConversationData(element.value(), *index)};
}

void MakeFolder(const QString& folder) {
    std::error_code error;
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    std::filesystem::create_directories(path, error);
    if (!error && !std::filesystem::is_directory(path, error)) error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        throw Failure(QStringLiteral("cannot make the folder \"%1\": %2")
                          .arg(folder, QString::fromLocal8Bit(error.message().c_str())));
}

bool Exists(const QString& path) {
    struct stat st;
    return lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Refuses when any of the files to write is there already.
void CheckNothingReplaced(const QString& folder, const QStringList& names) {
    QStringList there;
    for (const QString& name : names)
        if (Exists(folder + u'/' + name)) there.append(name);
    if (there.isEmpty()) return;
    QString message = QStringLiteral("the folder \"%1\" already holds \"%2\"").arg(folder, there.first());
    if (there.size() > 1) message += QStringLiteral(" and %1 more of the files to write").arg(there.size() - 1);
    message += QStringLiteral("; nothing was written (--force replaces them)");
    throw Failure(message);
}

void WriteStaged(const QString& folder, const QString& name, bool replace,
                 const std::function<void(PageStream&)>& write) {
    StagedFile file(folder);
    PageStream stream([&](std::string_view bytes) { file.write(bytes); });
    write(stream);
    stream.flush();
    file.commit(folder + u'/' + name, replace);
}

struct IndexEntry {
    double createTime = 0;
    QString title;
    int messages = 0;
    QString fileName;
};

}  // namespace

void ExportPages(const ConversationArchive& archive, const QString& exportPath, const ExporterOptions& options,
                 const ExporterProgress& progress, const PageStream::Sink& standardOutput) {
    const std::vector<TConversationData> chosen = Chosen(archive, options.index);
    const std::unique_ptr<PageFormat> format = MakeFormat(options.format);
    // Each conversation is read when its page is written; its values live
    // as long as the element returned.
    auto conversationAt = [&](const TConversationData& record) {
        return archive.element(static_cast<std::size_t>(record.Index));
    };

    if (options.folder == u"-") {
        // One page on standard output: no folder for images to go to.
        if (!options.index) throw Failure(QStringLiteral("standard output takes one conversation: give --index"));
        const TConversationData& record = chosen.front();
        const ArchiveElement element = conversationAt(record);
        const JsonValue conversation = element.value();
        PageStream stream(standardOutput);
        WritePage(conversation, OutlineConversation(conversation, options.branches), *format, stream, {});
        return;
    }

    const QString folder = options.folder;
    const QString extension = QString::fromStdString(format->extension());
    const bool withIndex = !options.index.has_value();
    FileNameBook names;
    const QString indexName = QStringLiteral("index") + extension;
    names.reserve(indexName);
    names.reserve(QString::fromLatin1(ImageShelf::kFolder));
    std::vector<QString> fileNames;
    fileNames.reserve(chosen.size());
    for (const TConversationData& record : chosen)
        fileNames.push_back(names.claim(ConversationFileStem(record.CreateTime, record.Title), extension));

    ImageShelf images(exportPath);
    if (images.hasArchive()) {
        for (const TConversationData& record : chosen) {
            const ArchiveElement element = conversationAt(record);
            images.plan(OutlineConversation(element.value(), options.branches));
        }
    }

    QStringList toWrite(fileNames.begin(), fileNames.end());
    if (withIndex) toWrite.append(indexName);
    toWrite.append(images.plannedFiles());
    MakeFolder(folder);
    if (!options.force) CheckNothingReplaced(folder, toWrite);
    images.copyAll(folder, options.force);

    // Pages are written on two cores, each taking the next conversation
    // not yet taken: the document is only read, and each page is a file of
    // its own. A failure on either stops both, and is reported.
    std::vector<IndexEntry> entries(chosen.size());
    const int total = static_cast<int>(chosen.size());
    std::atomic<std::size_t> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stopped{false};
    auto writePages = [&](bool reports) {
        const std::unique_ptr<PageFormat> ownFormat = MakeFormat(options.format);
        try {
            for (std::size_t i; !stopped && (i = next++) < chosen.size();) {
                const TConversationData& record = chosen[i];
                const ArchiveElement element = conversationAt(record);
                const JsonValue conversation = element.value();
                const PageOutline outline = OutlineConversation(conversation, options.branches);
                WriteStaged(folder, fileNames[i], options.force, [&](PageStream& stream) {
                    WritePage(conversation, outline, *ownFormat, stream,
                              [&](JsonValue pointer) { return images.placeOf(pointer); });
                });
                entries[i] = {record.CreateTime, record.Title, outline.messageCount(), fileNames[i]};
                const int written = ++done;
                if (reports && progress) progress(written, total);
            }
        } catch (...) {
            stopped = true;
            throw;
        }
    };
    // Without a second thread the first call takes every page and the
    // second finds none left.
    RunOnTwoCores(
        chosen.size() >= thread_policy::kExportPages, [&] { writePages(true); }, [&] { writePages(false); });
    if (progress) progress(total, total);
    if (!withIndex) return;

    // Newest first; conversations of the same time keep the list's order.
    // A time that is no number sorts last.
    auto key = [](const IndexEntry& e) { return std::isnan(e.createTime) ? -HUGE_VAL : e.createTime; };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const IndexEntry& a, const IndexEntry& b) { return key(a) > key(b); });
    WriteStaged(folder, indexName, options.force, [&](PageStream& stream) {
        format->beginIndex(stream.text(), static_cast<int>(entries.size()));
        for (const IndexEntry& entry : entries) {
            format->indexEntry(stream.text(), entry.createTime, entry.title, entry.messages, entry.fileName);
            stream.flushIfFull();
        }
        format->endIndex(stream.text());
    });
}

}  // namespace pd

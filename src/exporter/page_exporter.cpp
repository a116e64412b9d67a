#include "exporter/page_exporter.h"

#include "archive/conversation_archive.h"
#include "base/failure.h"
#include "base/thread_policy.h"
#include "base/two_cores.h"
#include "exporter/export_steps.h"
#include "exporter/file_names.h"
#include "exporter/folder_update.h"
#include "exporter/image_shelf.h"
#include "exporter/page_record.h"
#include "exporter/page_writer.h"
#include "exporter/shown_files.h"
#include "exporter/temporary_files.h"
#include "records/conversation_data.h"
#include "view/view_messages.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>

namespace pd {

namespace {

// The conversations to write: every listed one, or the one asked for.
std::vector<TConversationData> Chosen(const ConversationArchive& archive, const std::optional<int>& index) {
    if (!index) return archive.records();
    if (*index < 0 || static_cast<std::size_t>(*index) >= archive.elementCount())
        throw Failure(QString::fromUtf16(kIndexOutOfRangeMessage));
    const ArchiveElement element = archive.element(static_cast<std::size_t>(*index));
    if (!element.value().isObject()) throw Failure(QString::fromUtf16(kNotAConversationMessage));
    return {ReadConversationData(element.value(), *index)};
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
    if (there.size() == 1)
        throw Failure(QStringLiteral("フォルダー「%1」にはすでに「%2」があります。何も書き込んでいません "
                                     "(--force を付けると置き換えます)")
                          .arg(folder, there.first()));
    throw Failure(QStringLiteral("フォルダー「%1」にはすでに「%2」ほか %3 個の書き込むファイルがあります。"
                                 "何も書き込んでいません (--force を付けると置き換えます)")
                      .arg(folder, there.first(), QString::number(there.size() - 1)));
}

struct IndexEntry {
    double createTime = 0;
    QString title;
    int messages = 0;
    QString fileName;
};

// What an export into a folder will write where, settled before anything
// is written: the pages' names, the index's, and the files to copy.
struct ExportPlan {
    std::vector<TConversationData> chosen;
    std::vector<QString> fileNames;       // one per chosen conversation
    std::vector<std::size_t> indexOrder;  // positions in `chosen`, in the index's order
    std::optional<QString> indexName;
    std::unique_ptr<ImageShelf> images;

    // Every file the writing makes, relative to the folder.
    QStringList files() const {
        QStringList all(fileNames.begin(), fileNames.end());
        if (indexName) all.append(*indexName);
        all.append(images->plannedFiles());
        return all;
    }
};

// Newest first; conversations of the same time keep the list's order. A
// time that is no number sorts last.
std::vector<std::size_t> IndexOrder(const std::vector<TConversationData>& chosen) {
    std::vector<std::size_t> order(chosen.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto key = [&](std::size_t i) { return std::isnan(chosen[i].CreateTime) ? -HUGE_VAL : chosen[i].CreateTime; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) > key(b); });
    return order;
}

// A page's links to the index and its neighbours there.
std::vector<PageLinks> LinksOfPages(const ExportPlan& plan) {
    std::vector<PageLinks> links(plan.chosen.size());
    if (!plan.indexName) return links;
    for (std::size_t k = 0; k < plan.indexOrder.size(); ++k) {
        PageLinks& page = links[plan.indexOrder[k]];
        page.index = *plan.indexName;
        auto link = [&](std::size_t at) {
            const std::size_t i = plan.indexOrder[at];
            return PageLink{plan.chosen[i].Title, plan.fileNames[i]};
        };
        if (k > 0) page.previous = link(k - 1);
        if (k + 1 < plan.indexOrder.size()) page.next = link(k + 1);
    }
    return links;
}

ExportPlan PlanExport(const ConversationArchive& archive, const QString& exportPath, const ExporterOptions& options,
                      const QString& extension) {
    ExportPlan plan;
    plan.chosen = Chosen(archive, options.index);
    FileNameBook names;
    if (!options.index) plan.indexName = QStringLiteral("index") + extension;
    // The index's name is kept from the pages even when it is not written,
    // so a page is named alike either way.
    names.reserve(QStringLiteral("index") + extension);
    names.reserve(QString::fromLatin1(ImageShelf::kFolder));
    plan.fileNames.reserve(plan.chosen.size());
    for (const TConversationData& record : plan.chosen)
        plan.fileNames.push_back(names.claim(ConversationFileStem(record.CreateTime, record.Title), extension));
    plan.indexOrder = IndexOrder(plan.chosen);
    plan.images = std::make_unique<ImageShelf>(exportPath);
    std::vector<std::size_t> elements;
    elements.reserve(plan.chosen.size());
    for (const TConversationData& record : plan.chosen) elements.push_back(static_cast<std::size_t>(record.Index));
    PlanShownFiles(*plan.images, archive, elements, options.branches);
    return plan;
}

// Writes the planned pages on two cores, each taking the next conversation
// not yet taken: the document is only read, and each page is a file of its
// own. A failure on either stops both (no page is left to take), and is
// reported. Gives the index's entries, in the list's order.
std::vector<IndexEntry> WritePages(const ConversationArchive& archive, const ExportPlan& plan,
                                   const ExporterOptions& options, const ExporterProgress& progress) {
    const std::size_t count = plan.chosen.size();
    std::vector<IndexEntry> entries(count);
    const std::vector<PageLinks> links = LinksOfPages(plan);
    std::atomic<std::size_t> next{0};
    std::atomic<int> done{0};
    const std::string makeUp = MakeUp(options);
    auto writePages = [&](bool reports) {
        const std::unique_ptr<PageFormat> format = MakeFormat(options.format);
        try {
            for (std::size_t i; (i = next++) < count;) {
                const TConversationData& record = plan.chosen[i];
                // Read when its page is written; its values live as long as the element.
                const ArchiveElement element = archive.element(static_cast<std::size_t>(record.Index));
                const JsonValue conversation = element.value();
                const PageOutline outline = OutlineConversation(conversation, options.branches);
                PageRecord page{record.ConversationId, record.Title, record.CreateTime,
                                record.UpdateTime,     record.Nodes, outline.messageCount()};
                page.source = PageSource(makeUp, page.updateTime, page.nodes, links[i]);
                WriteStagedPage(options.folder, plan.fileNames[i], options.force, [&](PageStream& stream) {
                    WritePage(
                        conversation, outline, *format, stream,
                        [&](const ContentBlock& block) { return plan.images->placeOf(block); }, links[i],
                        PageRecordText(page));
                });
                entries[i] = {record.CreateTime, record.Title, outline.messageCount(), plan.fileNames[i]};
                const int written = ++done;
                if (reports && progress) progress(written, static_cast<int>(count));
            }
        } catch (...) {
            next = count;
            throw;
        }
    };
    // Without a second thread the first call takes every page and the
    // second finds none left.
    RunOnTwoCores(
        count >= thread_policy::kExportPages, [&] { writePages(true); }, [&] { writePages(false); });
    return entries;
}

// In the plan's index order, which the pages' links follow too.
void WriteIndex(const std::vector<IndexEntry>& entries, const ExportPlan& plan, const ExporterOptions& options) {
    const std::unique_ptr<PageFormat> format = MakeFormat(options.format);
    WriteStaged(options.folder, *plan.indexName, options.force, [&](PageStream& stream) {
        format->beginIndex(stream.text(), static_cast<int>(entries.size()));
        for (const std::size_t i : plan.indexOrder) {
            const IndexEntry& entry = entries[i];
            format->indexEntry(stream.text(), entry.createTime, entry.title, entry.messages, entry.fileName, true);
            stream.flushIfFull();
        }
        format->endIndex(stream.text());
    });
}

}  // namespace

ExportOutcome ExportPages(const ConversationArchive& archive, const QString& exportPath, const ExporterOptions& options,
                          const ExporterProgress& progress, const PageStream::Sink& standardOutput) {
    if (options.folder == u"-") {
        // One page on standard output: no folder for files to go to.
        const std::vector<TConversationData> chosen = Chosen(archive, options.index);
        if (!options.index)
            throw Failure(QStringLiteral("標準出力には会話を 1 つだけ書き出せます。--index で選んでください"));
        const ArchiveElement element = archive.element(static_cast<std::size_t>(chosen.front().Index));
        const JsonValue conversation = element.value();
        const std::unique_ptr<PageFormat> format = MakeFormat(options.format);
        const PageOutline outline = OutlineConversation(conversation, options.branches);
        // Nothing is copied, but a file the export holds is named as there.
        ImageShelf images(exportPath);
        images.plan(outline);
        PageStream stream(standardOutput);
        WritePage(conversation, outline, *format, stream,
                  [&](const ContentBlock& block) { return images.foundOf(block); });
        return {};
    }
    if (options.update) return UpdateFolder(archive, exportPath, options, progress);

    const QString extension = QString::fromStdString(MakeFormat(options.format)->extension());
    ExportPlan plan = PlanExport(archive, exportPath, options, extension);
    MakeFolder(options.folder);
    // What an interrupted run of ours left there.
    RemoveStaleTemporaryFiles(options.folder);
    RemoveStaleTemporaryFiles(options.folder + u'/' + QLatin1String(ImageShelf::kFolder));
    if (!options.force) CheckNothingReplaced(options.folder, plan.files());
    plan.images->copyAll(options.folder, options.force);
    std::vector<IndexEntry> entries = WritePages(archive, plan, options, progress);
    const int total = static_cast<int>(plan.chosen.size());
    if (progress) progress(total, total);
    if (plan.indexName) WriteIndex(entries, plan, options);
    ExportOutcome outcome;
    outcome.written = total + (plan.indexName ? 1 : 0);
    return outcome;
}

}  // namespace pd

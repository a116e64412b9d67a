/*
 * Runs one update of a page folder: the records found in the folder and those made from the export
 * are planned against each other, and the plan's entries are then written from the export,
 * relinked in place or left alone. Writing carries the options, the counts and the notes for the
 * user through these steps. Unrecorded pages stop the run before any page or image is written.
 * Images are copied before the pages that show them, and the index comes last because it lists
 * message counts that are only known once the pages are written.
 */
#include "exporter/folder_update.h"

#include "archive/conversation_archive.h"
#include "base/failure.h"
#include "exporter/export_steps.h"
#include "exporter/folder_pages.h"
#include "exporter/image_shelf.h"
#include "exporter/page_record.h"
#include "exporter/page_relink.h"
#include "exporter/page_stream.h"
#include "exporter/page_writer.h"
#include "exporter/shown_files.h"
#include "exporter/temporary_files.h"
#include "exporter/update_plan.h"
#include "records/conversation_data.h"

#include <QDateTime>
#include <QFile>
#include <QHash>

#include <csignal>
#include <memory>
#include <optional>
#include <string>

namespace pd {

namespace {

// Built in UpdateFolder from a braced list, so the order of the fields matters: archive, options,
// extension, makeUp, outcome. The two references have to outlive it.
struct Writing {
    const ConversationArchive& archive;
    const ExporterOptions& options;
    const QString extension;
    const std::string makeUp;
    ExportOutcome outcome;
    // Counts only while killAfter is above zero, as the && in pageDone stops before the increment;
    // outcome.written is the count that is reported.
    int pagesWritten = 0;
    int killAfter = TestKillAfterPages();

    // After each page: where a test cuts the run short.
    void pageDone() {
        ++outcome.written;
        // With killAfter at 3 the third page ends the process. SIGKILL cannot be caught, so no
        // destructor runs and no index is written, as in a real interruption.
        if (killAfter > 0 && ++pagesWritten == killAfter) std::raise(SIGKILL);
    }
};

// Each conversation's record values, all known since the load.
std::vector<IncomingConversation> Incoming(const std::vector<TConversationData>& records) {
    std::vector<IncomingConversation> incoming;
    incoming.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TConversationData& record = records[i];
        PageRecord page;
        // Below, 17 significant digits are enough to tell any two different doubles apart;
        // conversations that share both time and title still get the same id.
        page.id = record.ConversationId;
        // A conversation without an id is known by its time and title, so
        // that two of them are not taken for one.
        if (page.id.isEmpty())
            page.id = QStringLiteral("(no id) %1 %2").arg(QString::number(record.CreateTime, 'g', 17), record.Title);
        page.title = record.Title;
        page.createTime = record.CreateTime;
        page.updateTime = record.UpdateTime;
        // The message count is not set here, as it takes the conversation's outline;
        // WriteFromInput fills it in.
        page.nodes = record.Nodes;
        // The position goes along because a planned page finds its conversation again as
        // records[*page.input]; the vector must keep its order until the pages are written.
        incoming.push_back({page, i});
    }
    return incoming;
}

// The ids of the pages to be written over whose text the user changed. A
// page read once is not read again.
bool FindEdited(const std::vector<PlannedPage>& plan, const std::vector<KnownPage>& known, const QString& folder,
                QSet<QString>& checked, QSet<QString>& edited) {
    // Returns whether this round found an edited page that was not known before, which is what
    // makes UpdateFolder plan again.
    bool found = false;
    for (const PlannedPage& page : plan) {
        // Pages that are new or kept have no text at stake and are not read. A kept page may turn
        // into one to be relinked in a later plan, and is then read in that round.
        if (!page.known || page.action == PlannedPage::Action::Keep || checked.contains(page.record.id)) continue;
        // Marked before the result is known, so an id is looked at once however the check ends;
        // the planning loop ends because of this.
        checked.insert(page.record.id);
        const std::optional<std::string> text = ReadPageText(folder + u'/' + known[*page.known].fileName);
        // A page that cannot be read counts as edited, so it is not written over on a guess.
        if (text && BodyIntact(*text)) continue;
        edited.insert(page.record.id);
        found = true;
    }
    return found;
}

// Used for relinking, where the header is made anew from the plan while the rest of the page comes
// from its file.
PageHeader HeaderOf(const PlannedPage& page) {
    PageHeader header;
    header.title = page.record.title;
    header.id = page.record.id;
    header.createTime = page.record.createTime;
    header.updateTime = page.record.updateTime;
    header.links = page.links;
    header.record = PageRecordText(page.record);
    return header;
}

// Renders a conversation from the export into its page, or into a copy beside the page when the
// user edited it. The page is taken by non-const reference because its message count goes back
// into the plan.
void WriteFromInput(Writing& w, PlannedPage& page, const std::vector<KnownPage>& known, const ImageShelf& images,
                    const std::vector<TConversationData>& records) {
    const TConversationData& record = records[*page.input];
    // Two numberings meet here: page.input counts in `records`, record.Index in the archive.
    const ArchiveElement element = w.archive.element(static_cast<std::size_t>(record.Index));
    const JsonValue conversation = element.value();
    const PageOutline outline = OutlineConversation(conversation, w.options.branches);
    const std::unique_ptr<PageFormat> format = MakeFormat(w.options.format);
    // A copy, so that the mark of an edited copy goes into the file's record and not into the
    // plan's.
    PageRecord written = page.record;
    written.messages = outline.messageCount();
    // WriteIndexIfChanged reads the count from the plan, so this has to happen before the early
    // return below.
    page.record.messages = written.messages;
    QString name = page.fileName;
    if (page.edited) {
        written.editedCopy = true;
        name = BesideName(page.fileName, w.extension);
        // Noted before the look for an earlier copy, so the user hears of the edited page on every
        // run, even when nothing is written. In that case pageDone is skipped too and the page
        // does not count as written.
        w.outcome.needsLook.append(
            QStringLiteral("「%1」は編集されているため、新しい版を「%2」に書き込みました").arg(page.fileName, name));
        // Written already by an earlier run today.
        for (const KnownPage& there : known)
            if (there.fileName == name && there.record.editedCopy && there.record.source == written.source) return;
    }
    // The links come from the plan, but the record is the one of `written`, with the count and
    // perhaps the mark set above. The old name is removed only after this returns, so a failure
    // thrown here leaves the old page in place.
    WriteStagedPage(w.options.folder, name, true, [&](PageStream& stream) {
        WritePage(
            conversation, outline, *format, stream, [&](const ContentBlock& block) { return images.placeOf(block); },
            page.links, PageRecordText(written));
    });
    // A retitled conversation's page under its old name goes, now that the
    // new one is whole: one page per conversation.
    if (page.known && !page.edited && known[*page.known].fileName != page.fileName)
        QFile::remove(w.options.folder + u'/' + known[*page.known].fileName);
    // Called after the old name is gone, so a test's cut falls between two conversations and not
    // between a new page and the removal of its old one.
    w.pageDone();
}

// Renews the links in a page's file without using the export, so no input is needed, but
// page.known has to be set. The file keeps its present name.
void Relink(Writing& w, const PlannedPage& page, const std::vector<KnownPage>& known) {
    const QString& fileName = known[*page.known].fileName;
    if (page.edited) {
        w.outcome.needsLook.append(
            QStringLiteral("「%1」は編集されているため、前後のページへのリンクを更新していません").arg(fileName));
        return;
    }
    const std::optional<std::string> text = ReadPageText(w.options.folder + u'/' + fileName);
    const std::unique_ptr<PageFormat> format = MakeFormat(w.options.format);
    const std::optional<std::string> relinked =
        text ? RelinkedPage(*text, *format, HeaderOf(page), w.options.format == PageFormatChoice::Html) : std::nullopt;
    // Reached by a file that cannot be read and by a text RelinkedPage gives nothing for; both
    // leave the page as it is and count nothing.
    if (!relinked) {
        w.outcome.needsLook.append(
            QStringLiteral("「%1」は読み取れないため、前後のページへのリンクを更新していません").arg(fileName));
        return;
    }
    WriteStagedPage(w.options.folder, fileName, true, [&](PageStream& stream) { stream.text() = *relinked; });
    w.pageDone();
}

// Written only when it comes out different from the one there.
void WriteIndexIfChanged(Writing& w, const std::vector<PlannedPage>& plan, const QString& indexName) {
    // The entries go in as the plan orders them, which the month groups of the HTML index rely on.
    const std::unique_ptr<PageFormat> format = MakeFormat(w.options.format);
    std::string text;
    format->beginIndex(text, static_cast<int>(plan.size()));
    for (const PlannedPage& page : plan)
        format->indexEntry(text, page.record.createTime, page.record.title, page.record.messages, page.fileName,
                           page.held);
    format->endIndex(text);
    // A missing or unreadable index compares as different and is written.
    const std::optional<std::string> there = ReadPageText(w.options.folder + u'/' + indexName);
    if (there && *there == text) return;
    WriteStaged(w.options.folder, indexName, true, [&](PageStream& stream) { stream.text() = text; });
    // Counted as written but not through pageDone, so the index does not move a test's page count.
    ++w.outcome.written;
}

}  // namespace

// On 4 March 2025, "Trip.html" with ".html" becomes "Trip (updated 2025-03-04).html". A second run
// on the same UTC day gives the same name, which lets WriteFromInput find the copy already there.
// A name without the extension gets it added.
QString BesideName(const QString& fileName, const QString& extension) {
    const QString stem = fileName.endsWith(extension) ? fileName.chopped(extension.size()) : fileName;
    return stem + QStringLiteral(" (updated %1)").arg(QDateTime::currentDateTimeUtc().toString(u"yyyy-MM-dd")) +
           extension;
}

ExportOutcome UpdateFolder(const ConversationArchive& archive, const QString& exportPath,
                           const ExporterOptions& options, const ExporterProgress& progress) {
    // The format made here serves only to tell the extension; each later step makes its own.
    Writing w{archive, options, QString::fromStdString(MakeFormat(options.format)->extension()), MakeUp(options), {}};
    const QString indexName = QStringLiteral("index") + w.extension;
    const std::vector<TConversationData>& records = archive.records();
    const std::vector<IncomingConversation> incoming = Incoming(records);
    MakeFolder(options.folder);
    // What an interrupted run of ours left there.
    RemoveStaleTemporaryFiles(options.folder);
    RemoveStaleTemporaryFiles(options.folder + u'/' + QLatin1String(ImageShelf::kFolder));
    // Read after the clean-up, so temporary files removed above are not among the file names the
    // plan is given.
    const FolderPages folder = ReadFolderPages(options.folder, w.extension);
    // Which of them the user changed cannot be told, and pages beside them
    // would hold each conversation twice: written over once, they take part.
    if (!folder.unrecorded.isEmpty())
        throw Failure(QStringLiteral("フォルダー「%1」には以前の版で書かれたページが %2 個あり (「%3」など)、--update "
                                     "では扱えません。何も書き込んでいません (一度 --force で書き直すと扱えます)")
                          .arg(options.folder, QString::number(folder.unrecorded.size()), folder.unrecorded.first()));

    // A page the user edited keeps its name and text, which changes the
    // links of its neighbours: planned again until no more are found.
    QSet<QString> checked;
    // Only grows from round to round, so a page once found edited stays so in later plans.
    QSet<QString> edited;
    std::vector<PlannedPage> plan;
    // For example, the first plan writes page A, which turns out to be edited; the second keeps
    // A's name, and its neighbour B now needs other links and is checked as well; if B is intact,
    // the loop ends. The plan that remains was made with every edit found so far.
    do {
        plan = PlanUpdate(folder.pages, incoming, folder.fileNames, edited, w.extension, indexName, w.makeUp);
    } while (FindEdited(plan, folder.pages, options.folder, checked, edited));

    ImageShelf images(exportPath);
    if (images.hasAssets()) {
        // Only pages rendered from the export need their files looked up; a relinked page keeps
        // the image links in its text.
        std::vector<std::size_t> written;
        for (const PlannedPage& page : plan)
            if (page.action == PlannedPage::Action::Write && page.input)
                written.push_back(static_cast<std::size_t>(records[*page.input].Index));
        PlanShownFiles(images, archive, written, options.branches);
        // Before the pages, so that none is written with a link to an image still to be copied.
        w.outcome.written += images.copyNew(options.folder);
    }

    // Counts what the loop below goes through, so `done` reaches `total` even when a page is only
    // noted and not written.
    int total = 0;
    for (const PlannedPage& page : plan) total += page.action != PlannedPage::Action::Keep ? 1 : 0;
    int done = 0;
    for (PlannedPage& page : plan) {
        if (page.action == PlannedPage::Action::Keep) continue;
        if (page.action == PlannedPage::Action::Write)
            WriteFromInput(w, page, folder.pages, images, records);
        else
            Relink(w, page, folder.pages);
        if (progress) progress(++done, total);
    }
    // After the loop, as the counts of the written pages were filled in there; the other pages
    // bring theirs in their records.
    WriteIndexIfChanged(w, plan, indexName);
    return w.outcome;
}

}  // namespace pd

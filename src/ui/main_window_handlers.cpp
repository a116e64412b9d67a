// The window's work: loading a file, showing a conversation and a node's
// details, searching. Each handler places what the core computes.
#include "ui/main_window.h"

#include "base/failure.h"
#include "ui/entry_list_view.h"
#include "ui/pending_transcript.h"
#include "ui/transcript_edit.h"
#include "ui/wait_cursor.h"
#include "view/conversation_view.h"
#include "view/node_details.h"
#include "view/pane_lines.h"
#include "view/pane_prefix.h"
#include "view/transcript_hits.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

#include <optional>

namespace pd {
namespace {

// Item data that ties a tree node to its record in FNodeRecords.
constexpr int kRecordRole = Qt::UserRole + 1;

// Text the pane takes longer than a moment to take in and lay out (a
// tenth of a second or more), in UTF-16 units.
constexpr qsizetype kLongText = 500'000;

}  // namespace

void TForm1::Button2Click() {
    const std::optional<QString> fileName = FChooseFile(this);
    if (!fileName) return;  // cancelled: nothing changes
    const WaitCursor wait;
    repaintBeforeLongStep();
    LoadConversationFile(*fileName);
}

void TForm1::repaintBeforeLongStep() {
    // The load holds the GUI thread; without this the place where the dialog
    // was keeps the dialog's picture until the load ends. Let the dialog go,
    // then paint the whole window once, under the wait cursor.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void TForm1::showWaitCursorNow() {
    // The cursor, and what is already due to be painted (the entry just
    // chosen), reach the screen before the GUI thread is held.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TForm1::LoadConversationFile(const QString& fileName) {
    const WaitCursor wait;
    FSearchTerm.clear();  // a new file is listed in full
    FPendingTranscript->cancel();
    Memo1->clear();
    clearTree();
    clearList();
    FArchive.reset();  // the previous file goes before the next is read
    FChangeReported = false;

    FArchive = ConversationArchive::load(fileName);
    FFileName = fileName;
    ListBox1->items().setRecords(FArchive->records());
    setMemoLines(
        {QStringLiteral("読込完了"), QStringLiteral("件数: ") + QString::number(ListBox1->items().rowCount())});
    selectFirstEntryAndShow();
}

void TForm1::ListBox1Click() {
    const QModelIndex current = ListBox1->currentIndex();
    if (!current.isValid()) return;
    if (const TConversationData* record = ListBox1->items().record(current.row())) ShowConversation(record->Index);
}

void TForm1::ShowConversation(int index) {
    const ConversationView view = pd::BuildConversationView(FArchive.get(), index);
    std::vector<TextSpan> hits = TranscriptHits(view, FSearchTerm);
    {
        // The lines around the first hit show too.
        std::optional<WaitCursor> wait;
        showMemoLines(view.paneLines(), wait, hits.empty() ? 0 : hits.front().start + hits.front().length);
        highlightSearchHits(std::move(hits));
        // Laid out now, under the wait cursor if any, rather than in the next paint.
        Memo1->layOutTextInSight();
    }
    {
        // One repaint for the whole rebuild, and no change events while the
        // nodes come and go: a node is only ever reported with its record.
        const QSignalBlocker quiet(TreeView1);
        TreeView1->setUpdatesEnabled(false);
        clearTree();
        if (view.hasTopNode) {
            auto* top = new QTreeWidgetItem(TreeView1, {view.topCaption});
            FNodeRecords.reserve(view.nodes.size());
            for (const MessageNode& node : view.nodes) {
                auto* item = new QTreeWidgetItem(top, {node.caption});
                item->setData(0, kRecordRole, static_cast<qulonglong>(FNodeRecords.size()));
                FNodeRecords.push_back(node.data);
            }
            top->setExpanded(true);
        }
        TreeView1->setUpdatesEnabled(true);
    }
    // A changed file is said first: it may be why the view failed.
    reportFileChange();
    view.raiseFailure();
}

void TForm1::TreeView1Change() {
    const QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node) return;
    const QVariant slot = node->data(0, kRecordRole);
    if (!slot.isValid()) return;  // the top node carries no record
    const auto at = static_cast<std::size_t>(slot.toULongLong());
    if (at >= FNodeRecords.size()) return;
    {
        std::optional<WaitCursor> wait;
        showMemoLines(SplitPaneLines(NodeDetails(FNodeRecords[at])), wait);
        Memo1->layOutTextInSight();
    }
    reportFileChange();
}

void TForm1::Button3Click() { ApplySearch(Edit1->text()); }

void TForm1::Button4Click() {
    Edit1->clear();
    ApplySearch(QString());
}

void TForm1::ApplySearch(const QString& term) {
    FSearchTerm = term;
    clearList();
    if (!FArchive) return;  // no file: nothing else changes
    ListBox1->items().setRecords(FArchive->search(term));
    setMemoLines({QStringLiteral("検索語: ") + term,
                  QStringLiteral("検索結果件数: ") + QString::number(ListBox1->items().rowCount())});
    clearTree();
    selectFirstEntryAndShow();
    reportFileChange();
}

void TForm1::reportFileChange() {
    if (FChangeReported || !FArchive || !FArchive->fileChanged()) return;
    FChangeReported = true;
    // Of an export split over several files, the one that changed.
    const QString changed = FArchive->changedFile();
    throw FileChangedError(changed.isEmpty() ? FFileName : changed);
}

void TForm1::selectFirstEntryAndShow() {
    if (ListBox1->items().rowCount() == 0) return;
    // Selecting from the program raises no choice event, so the conversation
    // is shown once, here.
    ListBox1->setCurrentIndex(ListBox1->items().index(0));
    ShowConversation(ListBox1->items().record(0)->Index);
}

void TForm1::setMemoLines(const QStringList& lines) {
    std::optional<WaitCursor> wait;
    showMemoLines(lines, wait);
}

void TForm1::showMemoLines(const QStringList& lines, std::optional<WaitCursor>& wait, qsizetype reachPast) {
    FPendingTranscript->cancel();
    Memo1->setMarks({});
    const qsizetype length = JoinedLength(lines);
    if (length <= kLongText) {
        // One block per line; a trailing empty line stays an empty last block.
        Memo1->setPlainText(lines.join(u'\n'));
        return;
    }
    // A long text: what fills the pane (to a screenful past `reachPast`)
    // shows at once, the rest follows when it is taken in off this thread.
    const qsizetype shown = PanePrefixLength(lines, FPendingTranscript->paneRows(), reachPast);
    if (shown < length / 2) {
        FPendingTranscript->show(lines, shown);
        return;
    }
    // Half the text or more needed at once (a hit far down): the whole, which
    // holds the window; the wait cursor says so at once.
    wait.emplace();
    showWaitCursorNow();
    Memo1->setPlainText(lines.join(u'\n'));
}

void TForm1::highlightSearchHits(std::vector<TextSpan> hits) {
    if (hits.empty()) return;
    // The first hit in the middle of the pane (as far as the text allows),
    // with the caret at its start: the lines around it show too.
    QTextCursor cursor(Memo1->document());
    cursor.setPosition(static_cast<int>(hits.front().start));
    Memo1->setTextCursor(cursor);
    Memo1->centerCursor();
    Memo1->setMarks(std::move(hits));
}

void TForm1::clearTree() {
    const QSignalBlocker quiet(TreeView1);
    TreeView1->clear();
    FNodeRecords.clear();
}

void TForm1::clearList() { ListBox1->items().clear(); }

}  // namespace pd

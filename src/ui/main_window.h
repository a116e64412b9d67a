#pragma once

#include "archive/conversation_archive.h"
#include "records/chat_node_data.h"
#include "search/term_occurrences.h"
#include "ui/open_file_dialog.h"
#include "ui/wait_cursor.h"
#include "view/conversation_view.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QCloseEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace pd {

class EntryListView;
class PaneSplitter;
class PendingTranscript;
class TranscriptEdit;

// The program's one window. It arranges the controls, routes each control's
// event to its handler and places into the controls what the core computes.
class TForm1 final : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Empties the views and the list, releases the loaded file, then reads
    // `fileName` and lists its conversations; shows the first one. Throws
    // the load's failure, after which nothing is loaded.
    void LoadConversationFile(const QString& fileName);
    // Shows the conversation at `index` of the root array in Memo1 and
    // TreeView1. Throws when it cannot, with the views as far as they got.
    void ShowConversation(int index);
    // Rebuilds the list with the conversations that match `term`.
    void ApplySearch(const QString& term);

    // How Button2 asks for a file; tests put their own in place of the dialog.
    void setFileChooser(FileChooser chooser) { FChooseFile = std::move(chooser); }

    const QString& fileName() const { return FFileName; }
    // Node records alive, one per message node of TreeView1.
    std::size_t nodeRecordCount() const { return FNodeRecords.size(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    // Shows `lines` in Memo1, a long text beginning first (enough to show
    // the pane filled, to a screenful past `reachPast`). `wait` gets the
    // wait cursor when the whole text is taken in on this thread.
    void showMemoLines(const QStringList& lines, std::optional<WaitCursor>& wait, qsizetype reachPast = 0);
    void setMemoLines(const QStringList& lines);
    // Marks `hits` in Memo1, the caret at the first one in the middle of the pane.
    void highlightSearchHits(std::vector<TextSpan> hits);
    void clearTree();
    void clearList();
    void selectFirstEntryAndShow();
    void repaintBeforeLongStep();
    void showWaitCursorNow();
    // Says once per loaded file that it changed since it was loaded.
    void reportFileChange();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void ListBox1Click();
    void TreeView1Change();
    // Empty: kept so that closeEvent asks, then closes, in the form's order;
    // nothing is refused.
    void FormCloseQuery(bool& canClose);
    // Empty: kept as the form's last step on close; nothing is saved.
    void FormClose();

    // Controls; Qt's parent chain owns them.
    // Hidden and never written: kept so the form holds every control it names.
    QPlainTextEdit* memoLog = nullptr;
    QWidget* Panel1 = nullptr;
    EntryListView* ListBox1 = nullptr;
    PaneSplitter* Splitter1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    PaneSplitter* Splitter2 = nullptr;
    QWidget* Panel2 = nullptr;
    TranscriptEdit* Memo1 = nullptr;
    PendingTranscript* FPendingTranscript = nullptr;  // Memo1's long text still to come; Memo1 owns it
    QWidget* Panel3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QLineEdit* Edit1 = nullptr;

    QString FFileName;                              // path of the last file whose root was an array
    QString FSearchTerm;                            // the term while the list holds a search's hits
    std::unique_ptr<ConversationArchive> FArchive;  // the loaded document, its records and search text
    std::vector<TChatNodeData> FNodeRecords;        // the records of TreeView1's message nodes
    bool FChangeReported = false;                   // the loaded file's change was reported
    FileChooser FChooseFile = ChooseExportFile;
};

}  // namespace pd

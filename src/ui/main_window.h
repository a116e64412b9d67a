#pragma once

#include "archive/conversation_archive.h"

#include <QString>
#include <QWidget>

#include <memory>

class QCloseEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;

namespace pd {

class EntryListView;

// The program's one window. It arranges the controls, routes each control's
// event to its handler and places into the controls what the core computes.
class TForm1 final : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void ListBox1Click();
    void TreeView1Change();
    void FormCloseQuery(bool& canClose);
    void FormClose();

    // Controls; Qt's parent chain owns them.
    QPlainTextEdit* memoLog = nullptr;
    QWidget* Panel1 = nullptr;
    EntryListView* ListBox1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QSplitter* Splitter2 = nullptr;
    QWidget* Panel2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QWidget* Panel3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QLineEdit* Edit1 = nullptr;

    QString FFileName;                            // path of the loaded file
    std::unique_ptr<ConversationArchive> FArchive;  // the loaded document and its records
};

}  // namespace pd

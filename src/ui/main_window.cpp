#include "ui/main_window.h"

#include "ui/conversation_tree.h"
#include "ui/entry_list_view.h"
#include "ui/guarded_handler.h"
#include "ui/left_button_only.h"
#include "ui/one_line_delegate.h"
#include "ui/pane_splitter.h"
#include "ui/pending_transcript.h"
#include "ui/search_strip.h"
#include "ui/transcript_edit.h"
#include "ui/window_font.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pd {
namespace {

constexpr QSize kClientSize(962, 633);

void Announce(QWidget* widget, const QString& name, const QString& description) {
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

QIcon WindowIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/parleydeck-%1.png").arg(size), QSize(size, size));
    return icon;
}

template <class Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Every control is made inside its container from the start: a control made
// without a parent takes the application's font under a style sheet, and
// keeps it when it is put in place.
template <class Container = QWidget>
Container* Panel(QWidget* parent, const char* name) {
    auto* panel = Named(new Container(parent), name);
    panel->setAutoFillBackground(true);
    return panel;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = Named(new QPushButton(caption, parent), name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Parleydeck"));
    setWindowIcon(WindowIcon());
    setFont(WindowFont());
    createControls();

    resize(kClientSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, kClientSize, screen->geometry()));
}

TForm1::~TForm1() = default;

void TForm1::createControls() {
    memoLog = Named(new QPlainTextEdit(this), "memoLog");
    memoLog->setGeometry(0, 8, 345, 113);
    memoLog->setTabChangesFocus(true);
    memoLog->hide();

    // Left column: the list over the tree.
    Panel1 = Panel(this, "Panel1");
    Splitter1 = Named(new PaneSplitter(Qt::Vertical, Panel1), "Splitter1");
    ListBox1 = Named(new EntryListView(Splitter1), "ListBox1");
    TreeView1 = Named(new ConversationTree(Splitter1), "TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setIndentation(19);
    // Captions show whole, with a horizontal scroll bar when they are wider
    // than the pane.
    TreeView1->setTextElideMode(Qt::ElideNone);
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Item views are polished while they are made, and under a style sheet
    // that gives them the application's font whatever their parent's: they
    // get the window's font by name.
    ListBox1->setFont(font());
    TreeView1->setFont(font());
    // The list keeps its height when the window grows; the tree takes the
    // rest and stays at least a pane's minimum high.
    TreeView1->setMinimumHeight(PaneSplitter::kPaneMinimum);
    Splitter1->setPanes(ListBox1, TreeView1, 6, 297);
    // Titles on one line; in the list, cut to the list's width in every row.
    ListBox1->setItemDelegate(new OneLineDelegate(OneLineDelegate::Width::View, ListBox1));
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TreeView1->setItemDelegate(new OneLineDelegate(OneLineDelegate::Width::Text, TreeView1));
    LeftButtonOnly::install(*ListBox1);
    LeftButtonOnly::install(*TreeView1);
    auto* leftLayout = new QVBoxLayout(Panel1);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(Splitter1);

    // Right column: the strip with the search box and the buttons, the memo below.
    Panel2 = Panel(this, "Panel2");
    auto* strip = Panel<SearchStrip>(Panel2, "Panel3");
    Panel3 = strip;
    Panel3->setFixedHeight(72);
    Button1 = Button(Panel3, "Button1", QStringLiteral("終了"));
    Button2 = Button(Panel3, "Button2", QStringLiteral("開く"));
    Button3 = Button(Panel3, "Button3", QStringLiteral("検索"));
    Button4 = Button(Panel3, "Button4", QStringLiteral("クリア"));
    Edit1 = Named(new QLineEdit(Panel3), "Edit1");
    strip->setControls(Edit1, Button1, Button2, Button3, Button4);
    // The right column is never narrower than the strip, so no button is cut.
    Panel2->setMinimumWidth(StripPlaces::minimumWidth());
    Memo1 = Named(new TranscriptEdit(Panel2), "Memo1");
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setTabChangesFocus(true);
    FPendingTranscript = new PendingTranscript(*Memo1);
    auto* rightLayout = new QVBoxLayout(Panel2);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(Panel3);
    rightLayout->addWidget(Memo1);

    // The left column keeps its width, also at the window's smallest size,
    // which follows from it; the right column takes the difference.
    Splitter2 = Named(new PaneSplitter(Qt::Horizontal, this), "Splitter2");
    Splitter2->setFirstPaneKeptAtMinimum(true);
    Splitter2->setPanes(Panel1, Panel2, 8, 321);
    auto* formLayout = new QHBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(Splitter2);

    // What assistive technology announces; the buttons are named by their captions.
    Announce(ListBox1, QStringLiteral("会話一覧"), QStringLiteral("読み込んだファイルの会話。作成日時とタイトル"));
    Announce(TreeView1, QStringLiteral("メッセージツリー"), QStringLiteral("表示中の会話のタイトルとメッセージ"));
    Announce(Memo1, QStringLiteral("会話の内容"),
             QStringLiteral("表示中の会話、選択したメッセージの詳細、または読込と検索の結果"));
    Announce(Edit1, QStringLiteral("検索語"), QStringLiteral("検索ボタンで会話一覧を絞り込む語"));

    setTabOrder(ListBox1, TreeView1);
    setTabOrder(TreeView1, Memo1);
    setTabOrder(Memo1, Edit1);

    // Enter in Edit1 is deliberately left unconnected: it does nothing.
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, Guarded([this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, Guarded([this] { Button4Click(); }));
    connect(ListBox1, &EntryListView::entryChosen, this, Guarded([this] { ListBox1Click(); }));
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, Guarded([this] { TreeView1Change(); }));
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// Closing the main window ends the program: nothing is asked or saved.
void TForm1::Button1Click() { close(); }

void TForm1::FormCloseQuery(bool& /*canClose*/) {}  // closing is never refused

void TForm1::FormClose() {}  // nothing to do before the window goes

}  // namespace pd

// window_screenshot EXPORT.json OUT.png [ROW [TERM]]
// Opens the viewer's window with the slate-gray look, loads the export,
// searches for TERM when one is given (its hits marked), shows the
// conversation of list entry ROW (0 by default), selects nothing in the tree,
// and saves what the window shows.
#include "app/message_presenter.h"
#include "app/visual_style.h"
#include "ui/entry_list_view.h"
#include "ui/main_window.h"
#include "ui/window_font.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_screenshot EXPORT.json OUT.png [ROW [TERM]]\n");
        return 2;
    }
    QApplication app(argc, argv);
    pd::MessageBoxPresenter presenter;
    QApplication::setFont(pd::WindowFont());
    pd::TrySetStyle(app, u"Windows10 SlateGray", presenter);
    pd::TForm1 form;
    form.show();
    const auto settle = [] {
        QEventLoop loop;
        QTimer::singleShot(400, &loop, &QEventLoop::quit);
        loop.exec();
    };
    settle();
    form.LoadConversationFile(QString::fromLocal8Bit(argv[1]));
    if (argc > 4) {
        form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QString::fromLocal8Bit(argv[4]));
        form.findChild<QPushButton*>(QStringLiteral("Button3"))->click();
    }
    if (argc > 3) {
        auto* list = form.findChild<pd::EntryListView*>(QStringLiteral("ListBox1"));
        const int row = QString::fromLatin1(argv[3]).toInt();
        list->setCurrentIndex(list->model()->index(row, 0));
        emit list->entryChosen();
    }
    settle();
    return form.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}

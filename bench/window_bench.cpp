// Times the window's own work on an export file, in the real TForm1 on
// whatever platform Qt is given (offscreen for measurements):
//  - the load: LoadConversationFile until the first conversation is shown
//    and painted, first in a fresh process (so pass a fresh process per run),
//    then once more in the same process, as a user opening the file again;
//  - searches through ApplySearch next to the core's search alone, for an
//    absent term and a common word, median of RUNS after a warm-up.
//   QT_QPA_PLATFORM=offscreen window_bench FILE [RUNS]
// With --show INDEX: showing the conversation at INDEX of the root array
// (say, one with a long message) until it is painted, each time after the
// first conversation, median of RUNS; plain, then with a term marked
// (--term, default "the"). A long text shows its beginning first: also timed
// is the moment the whole text is in the pane and painted, when the window
// answers again.
//   QT_QPA_PLATFORM=offscreen window_bench --show INDEX [--term TERM] FILE [RUNS]
#include "bench_timing.h"

#include "archive/conversation_archive.h"
#include "ui/main_window.h"
#include "view/conversation_view.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using pd::bench::Clock;
using pd::bench::MillisecondsSince;

namespace {

double MedianMs(int runs, auto&& f) { return pd::bench::Median(pd::bench::TimeRuns(runs, f)); }

// Showing the conversation at `index`, each time after the first one, until
// painted; with no term, then with `term` marked.
int ShowBench(pd::TForm1& form, const QString& file, int index, const QString& term, int runs) {
    form.LoadConversationFile(file);
    QApplication::processEvents();
    const auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    const auto archive = pd::ConversationArchive::load(file);
    const auto length = [&](int at) {
        return pd::BuildConversationView(archive.get(), at).paneLines().join(u'\n').size();
    };
    const qsizetype wholeLength = length(index);
    const qsizetype firstLength = length(0);
    const auto print = [&](const char* what, const QString& searched, std::vector<double>& times) {
        std::printf("%s %d%s: median %.1f ms (min %.1f, max %.1f, %d runs)\n", what, index,
                    searched.isEmpty() ? "" : qPrintable(QStringLiteral(" with \"%1\" marked").arg(searched)),
                    pd::bench::Median(times), *std::min_element(times.begin(), times.end()),
                    *std::max_element(times.begin(), times.end()), runs);
    };
    std::vector<double> shown;
    std::vector<double> whole;
    for (const QString& searched : {QString(), term}) {
        form.ApplySearch(searched);
        QApplication::processEvents();
        shown.clear();
        whole.clear();
        for (int run = 0; run <= runs; ++run) {
            form.ShowConversation(0);
            while (memo->document()->characterCount() - 1 < firstLength)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QApplication::processEvents();
            const auto start = Clock::now();
            form.ShowConversation(index);
            form.repaint();  // what the event loop paints first
            const double shownMs = MillisecondsSince(start);
            while (memo->document()->characterCount() - 1 < wholeLength)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QApplication::processEvents();  // the whole text in and painted
            if (run > 0) {                  // the first warms up
                shown.push_back(shownMs);
                whole.push_back(MillisecondsSince(start));
            }
        }
        print("show conversation", searched, shown);
        print("  whole text in and painted", searched, whole);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int showIndex = -1;
    QString markedTerm = QStringLiteral("the");
    std::vector<char*> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--show") == 0 && i + 1 < argc) {
            showIndex = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--term") == 0 && i + 1 < argc) {
            markedTerm = QString::fromLocal8Bit(argv[++i]);
        } else {
            args.push_back(argv[i]);
        }
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: window_bench [--show INDEX [--term TERM]] FILE [RUNS]\n");
        return 2;
    }
    const int runs = args.size() > 1 ? std::max(1, std::atoi(args[1])) : 7;
    QApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(args[0]);
    pd::TForm1 form;
    form.resize(962, 633);
    form.show();
    QApplication::processEvents();
    if (showIndex >= 0) return ShowBench(form, file, showIndex, markedTerm, runs);

    const auto start = Clock::now();
    form.LoadConversationFile(file);
    QApplication::processEvents();  // the first conversation painted
    const double loadMs = MillisecondsSince(start);
    const auto again = Clock::now();
    form.LoadConversationFile(file);
    QApplication::processEvents();
    const double secondLoadMs = MillisecondsSince(again);

    const auto archive = pd::ConversationArchive::load(file);
    std::printf("window load to first conversation shown: %.0f ms first, %.0f ms second\n", loadMs, secondLoadMs);
    for (const QString& term : {QStringLiteral("zqxj-absent"), QStringLiteral("the")}) {
        const double core = MedianMs(runs, [&] { (void)archive->search(term); });
        const double window = MedianMs(runs, [&] {
            form.ApplySearch(term);
            QApplication::processEvents();
        });
        std::printf("search \"%s\": core %.1f ms, window %.1f ms (%zu hits)\n", qPrintable(term), core, window,
                    archive->search(term).size());
    }
    return 0;
}

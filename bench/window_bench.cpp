// Times the window's own work on an export file, in the real TForm1 on
// whatever platform Qt is given (offscreen for measurements):
//  - the load: LoadConversationFile until the first conversation is shown
//    and painted, first in a fresh process (so pass a fresh process per run),
//    then once more in the same process, as a user opening the file again;
//  - searches through ApplySearch next to the core's search alone, for an
//    absent term and a common word, median of RUNS after a warm-up.
//   QT_QPA_PLATFORM=offscreen window_bench FILE [RUNS]
#include "bench_timing.h"

#include "archive/conversation_archive.h"
#include "ui/main_window.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using pd::bench::Clock;
using pd::bench::MillisecondsSince;

namespace {

double MedianMs(int runs, auto&& f) { return pd::bench::Median(pd::bench::TimeRuns(runs, f)); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_bench FILE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    QApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[1]);
    pd::TForm1 form;
    form.show();
    QApplication::processEvents();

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

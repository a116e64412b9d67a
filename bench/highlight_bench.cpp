// Times what marking a search's hits adds to showing a conversation: one
// conversation with a single 6.5 MB message of prose and code, shown in the
// real TForm1 with a search term active and with none, median of RUNS.
//   QT_QPA_PLATFORM=offscreen highlight_bench [RUNS]
#include "bench_timing.h"

#include "archive/conversation_archive.h"
#include "ui/main_window.h"
#include "view/conversation_view.h"
#include "view/transcript_hits.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// About `bytes` of message text: English and Japanese lines and code, each
// ending in an escaped line break, as an export holds them.
QByteArray MessageText(qsizetype bytes) {
    const char* lines[] = {
        "The parser reads the whole file once and keeps the index of every value in one flat array.",
        "  for (const auto& row : rows) { total += row.value; }  // the sum of the column",
        "検索語はタイトルとすべてのメッセージで探され、大文字と小文字は区別されません。",
        "Other threads may read the document while the window shows the first conversation.",
        "",
    };
    QByteArray text;
    text.reserve(bytes + 200);
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        text += lines[i % std::size(lines)];
        text += "\\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("one-long-message.json"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) return 1;
        const QByteArray text = MessageText(qsizetype{6500} * 1024);
        out.write(R"([{"title":"Long","current_node":"m","mapping":{"m":{"message":{"author":{"role":"user"},)"
                  R"("content":{"content_type":"text","parts":[")" +
                  text + R"("]}}}}}])");
        std::printf("message text: %.1f MB\n", static_cast<double>(text.size()) / 1e6);
    }
    pd::TForm1 form;
    form.resize(962, 633);
    form.show();
    form.LoadConversationFile(file);
    QApplication::processEvents();

    const auto showMs = [&] {
        return pd::bench::Median(pd::bench::TimeRuns(runs, [&] {
            form.ShowConversation(0);
            QApplication::processEvents();  // painted
        }));
    };
    const double plain = showMs();
    std::printf("show, no search: %.1f ms\n", plain);
    const auto archive = pd::ConversationArchive::load(file);
    const pd::ConversationView view = pd::BuildConversationView(archive.get(), 0);
    for (const QString& term : {QStringLiteral("zqxj-absent"), QStringLiteral("Thread"), QStringLiteral("the")}) {
        form.ApplySearch(term);
        QApplication::processEvents();
        const double marked = showMs();
        std::size_t hits = 0;
        const double finding =
            pd::bench::Median(pd::bench::TimeRuns(runs, [&] { hits = pd::TranscriptHits(view, term).size(); }));
        std::printf("show with \"%s\" marked: %.1f ms (%+.1f ms); finding its %zu hits alone: %.1f ms\n",
                    qPrintable(term), marked, marked - plain, hits, finding);
    }
    return 0;
}

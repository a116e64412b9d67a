// Times searches of a loaded export as the window makes them (the hits'
// records included): an absent term, a common English word, Japanese words
// and an absent term with emoji.
//   search_bench FILE [RUNS]
#include "bench_timing.h"

#include "archive/conversation_archive.h"
#include "base/failure.h"
#include "input/export_file_reader.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

using pd::bench::Clock;
using pd::bench::Median;
using pd::bench::MillisecondsSince;
using pd::bench::TimeRuns;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: search_bench FILE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    try {
        // The search text is prepared as a load prepares it: batch by batch,
        // beside the parse.
        auto start = Clock::now();
        pd::ExportTexts texts = pd::ReadExport(QString::fromLocal8Bit(argv[1]));
        double fileBytes = 0;
        for (const pd::ExportText& text : texts.texts) fileBytes += static_cast<double>(text.text.size());
        const auto archive = pd::ConversationArchive::fromTexts(std::move(texts));
        std::printf("load                  %9.1f ms  (%.0f bytes)\n", MillisecondsSince(start), fileBytes);
        std::printf("conversations         %9zu\n", archive->records().size());
        std::printf("search text           %9.1f MB  (%.2f bytes per file byte)\n",
                    static_cast<double>(archive->searchMemoryBytes()) / 1e6,
                    static_cast<double>(archive->searchMemoryBytes()) / fileBytes);

        const struct {
            const char* label;
            QString term;
        } terms[] = {
            {"absent term", QStringLiteral("zqxj-nowhere-42")},
            {"\"the\"", QStringLiteral("the")},
            {"\"東京\"", QStringLiteral("東京")},
            {"\"データ\"", QStringLiteral("データ")},
            {"absent with emoji", QStringLiteral("🚀 nowhere 🚀")},
        };
        for (const auto& t : terms) {
            std::size_t hits = 0;
            const std::vector<double> times = TimeRuns(runs, [&] { hits = archive->search(t.term).size(); });
            std::printf("find %-17s %9.1f ms  median of %d, %zu hits\n", t.label, Median(times), runs, hits);
        }
    } catch (const pd::Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}

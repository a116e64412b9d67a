// Times the search index on an export file: the build at load, then single
// searches for an absent term, a common English word and a Japanese word.
//   search_bench FILE [RUNS]
#include "bench_timing.h"

#include "base/failure.h"
#include "input/export_file_reader.h"
#include "json/json_document.h"
#include "search/search_index.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
        auto start = Clock::now();
        const auto doc = pd::JsonDocument::fromText(pd::ReadExportFile(QString::fromLocal8Bit(argv[1])));
        std::printf("parse                 %9.1f ms  (%zu bytes)\n", MillisecondsSince(start), doc->byteCount());

        std::vector<std::uint32_t> positions;
        for (std::size_t i = 0; i < doc->rootCount(); ++i)
            if (doc->rootElement(i).isObject()) positions.push_back(static_cast<std::uint32_t>(i));

        // The first build meets memory that no process has touched yet, which
        // on a virtual machine can cost more than the work itself; later
        // builds reuse pages that the previous index gave back.
        pd::SearchIndex index;
        start = Clock::now();
        index = pd::SearchIndex::build(*doc, positions);
        std::printf("build, first          %9.1f ms\n", MillisecondsSince(start));
        std::vector<double> buildTimes;
        for (int i = 0; i < std::max(1, runs / 2); ++i) {
            index = pd::SearchIndex();
            start = Clock::now();
            index = pd::SearchIndex::build(*doc, positions);
            buildTimes.push_back(MillisecondsSince(start));
        }
        std::printf("build, again          %9.1f ms  median of %zu\n", Median(buildTimes), buildTimes.size());
        std::printf("conversations         %9zu\n", index.conversationCount());
        std::printf("index memory          %9.1f MB  (%.2f bytes per file byte)\n",
                    static_cast<double>(index.memoryBytes()) / 1e6,
                    static_cast<double>(index.memoryBytes()) / static_cast<double>(doc->byteCount()));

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
            const std::vector<double> times = TimeRuns(runs, [&] { hits = index.find(t.term).size(); });
            std::printf("find %-17s %9.1f ms  median of %d, %zu hits\n", t.label, Median(times), runs, hits);
        }
    } catch (const pd::Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}

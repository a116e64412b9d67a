// What the thresholds in base/thread_policy.h weigh against each other: the
// cost of starting and joining a thread, and how long each piece of work
// that may take a second core runs on one core at its threshold. All on one
// core (threads refused) except the thread itself.
//   two_core_bench FILE
#include "bench_timing.h"

#include "archive/conversation_archive.h"
#include "base/failure.h"
#include "base/page_buffer.h"
#include "base/thread_policy.h"
#include "base/two_cores.h"
#include "input/export_file_reader.h"
#include "json/json_document.h"
#include "search/search_index.h"
#include "text/utf8_validation.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

using pd::bench::Median;
using pd::bench::TimeRuns;
namespace policy = pd::thread_policy;

namespace {

// Scales a measured cost linearly up to the threshold: 0.000001 ms per byte at a threshold of
// 100000 bytes is 0.1 ms, printed as 100.0 us, the unit the thread line below uses too.
void Report(const char* what, double msPerUnit, double units, const char* unitName) {
    std::printf("%-34s %9.1f us at its threshold (%g %s)\n", what, msPerUnit * units * 1000, units, unitName);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: two_core_bench FILE\n");
        return 2;
    }
    try {
        // Measured before threads are refused, since afterwards there would be no thread to time.
        // The odd run count makes the median one real measurement, not the mean of two.
        const double threadMs = Median(TimeRuns(2001, [] {
            if (auto t = pd::TryStartThread([] {})) t->join();
        }));
        std::printf("%-34s %9.1f us\n", "thread start and join", threadMs * 1000);

        // From here on reading, parsing and every measurement stay on one core, so the figures
        // show the work that a second core could share.
        pd::RefuseThreadsForTesting(true);
        const auto doc =
            pd::JsonDocument::fromText(std::move(pd::ReadExport(QString::fromLocal8Bit(argv[1])).texts.front().text));
        const double bytes = static_cast<double>(doc->byteCount());

        const double utf8Ms = Median(TimeRuns(5, [&] { (void)pd::FindInvalidUtf8(doc->bytes(), doc->byteCount()); }));
        Report("UTF-8 check", utf8Ms / bytes, policy::kEncodingCheckBytes, "bytes");

        // Lists every root element, so three of them give 0, 1, 2.
        std::vector<std::uint32_t> positions(doc->rootCount());
        std::iota(positions.begin(), positions.end(), std::uint32_t{0});
        // The threshold counts 64-bit index words, so bytes are converted first: 4096 bytes are
        // 512 words.
        const double words = static_cast<double>(doc->indexBytes() / sizeof(std::uint64_t));
        pd::SearchIndex index;
        // Assigns to the outer index so that the last build is still there for the scan below.
        const double buildMs = Median(TimeRuns(3, [&] { index = pd::SearchIndex::build(*doc, positions); }));
        Report("search text", buildMs / words, policy::kSearchTextIndexWords, "index words");

        const double scanMs = Median(TimeRuns(9, [&] { (void)index.find(u"zqxj"); }));
        Report("search scan", scanMs / static_cast<double>(index.memoryBytes()), policy::kSearchScanBytes,
               "bytes of search text (about)");

        const std::size_t fresh = policy::kPageWarmerBytes;
        // Each run takes a new buffer, because the kernel supplies a page when it is first
        // written; reusing one block would time only the memset. The size is the threshold itself,
        // so the division and multiplication around Report cancel out.
        const double freshMs = Median(TimeRuns(9, [&] {
            pd::PageBuffer block(fresh);
            std::memset(block.data(), 1, fresh);
        }));
        Report("fresh memory written", freshMs / static_cast<double>(fresh), static_cast<double>(fresh), "bytes");
        pd::RefuseThreadsForTesting(false);
    } catch (const pd::Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}

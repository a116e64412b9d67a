// Times the phases of loading the conversation list in one process, as the
// program runs them: reading the file, then parsing it in batches with the
// list records and the search text made batch by batch, then the entry texts
// the list shows.
//   load_bench FILE
#include "bench_timing.h"

#include "archive/conversation_archive.h"
#include "base/failure.h"
#include "input/export_file_reader.h"
#include "json/json_document.h"
#include "records/conversation_data.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

using pd::bench::Clock;
using pd::bench::MillisecondsSince;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: load_bench FILE\n");
        return 2;
    }
    try {
        auto start = Clock::now();
        pd::ExportTexts texts = pd::ReadExport(QString::fromLocal8Bit(argv[1]));
        std::printf("read                    %9.1f ms\n", MillisecondsSince(start));
        pd::bench::PrintProcessMemory("after read");

        start = Clock::now();
        const std::unique_ptr<pd::ConversationArchive> archive = pd::ConversationArchive::fromTexts(std::move(texts));
        std::printf("parse, records, search  %9.1f ms  (%zu conversations)\n", MillisecondsSince(start),
                    archive->records().size());
        pd::bench::PrintProcessMemory("after the load");
        std::printf("search text             %9zu MB\n", archive->searchMemoryBytes() >> 20);

        // What showing or writing one conversation costs now that it is
        // parsed again when asked for.
        double slowest = 0;
        start = Clock::now();
        for (std::size_t i = 0; i < archive->elementCount(); ++i) {
            const auto one = Clock::now();
            (void)archive->element(i);
            slowest = std::max(slowest, MillisecondsSince(one));
        }
        std::printf("each element parsed     %9.1f ms  (slowest %.2f ms)\n", MillisecondsSince(start), slowest);

        start = Clock::now();
        qsizetype units = 0;
        for (const pd::TConversationData& record : archive->records()) units += pd::EntryText(record).size();
        std::printf("entry texts             %9.1f ms  (%lld code units)\n", MillisecondsSince(start),
                    static_cast<long long>(units));
    } catch (const pd::Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}

// Times the phases of loading the conversation list in one process, as the
// program runs them: read and parse, then the list records and the search
// text, then the entry texts the list shows.
//   load_bench FILE
#include "bench_timing.h"

#include "archive/conversation_archive.h"
#include "base/failure.h"
#include "input/export_file_reader.h"
#include "json/json_document.h"
#include "records/conversation_data.h"

#include <QString>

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
        auto doc = pd::JsonDocument::fromText(pd::ReadExportFile(QString::fromLocal8Bit(argv[1])));
        std::printf("read and parse          %9.1f ms  (index %zu MB)\n", MillisecondsSince(start),
                    doc->indexBytes() >> 20);
        pd::bench::PrintProcessMemory("after parse");

        start = Clock::now();
        const std::unique_ptr<pd::ConversationArchive> archive = pd::ConversationArchive::fromDocument(std::move(doc));
        std::printf("records and search text %9.1f ms  (%zu conversations)\n", MillisecondsSince(start),
                    archive->records().size());

        pd::bench::PrintProcessMemory("after records and search text");
        std::printf("search text             %9zu MB\n", archive->searchMemoryBytes() >> 20);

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

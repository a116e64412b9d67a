// Times the phases of loading the conversation list, one after another on
// one process: read and parse, the list records, the search text, and the
// entry texts the list shows.
//   load_bench FILE
#include "bench_timing.h"

#include "json/failure.h"
#include "json/json_document.h"
#include "json/json_fields.h"
#include "records/conversation_data.h"
#include "search/search_index.h"

#include <QString>

#include <cstdio>
#include <vector>

using pd::bench::Clock;
using pd::bench::MillisecondsSince;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: load_bench FILE\n");
        return 2;
    }
    try {
        auto start = Clock::now();
        const auto doc = pd::JsonDocument::fromFile(QString::fromLocal8Bit(argv[1]));
        std::printf("read and parse   %9.1f ms\n", MillisecondsSince(start));

        start = Clock::now();
        std::vector<pd::TConversationData> records;
        std::vector<std::uint32_t> positions;
        for (std::size_t i = 0; i < doc->rootCount(); ++i) {
            const pd::JsonValue element = doc->rootElement(i);
            if (!element.isObject()) continue;
            records.push_back(pd::ReadConversationData(element, static_cast<int>(i)));
            positions.push_back(static_cast<std::uint32_t>(i));
        }
        std::printf("records          %9.1f ms  (%zu)\n", MillisecondsSince(start), records.size());

        start = Clock::now();
        {
            std::vector<pd::TConversationData> again;
            for (std::size_t i = 0; i < doc->rootCount(); ++i)
                again.push_back(pd::ReadConversationData(doc->rootElement(i), static_cast<int>(i)));
        }
        std::printf("records again    %9.1f ms\n", MillisecondsSince(start));
        start = Clock::now();
        {
            double sum = 0;
            for (std::size_t i = 0; i < doc->rootCount(); ++i)
                sum += pd::JsonGetNumber(doc->rootElement(i), "update_time");
            std::printf("one number       %9.1f ms %g\n", MillisecondsSince(start), sum);
        }
        start = Clock::now();
        const pd::SearchIndex index = pd::SearchIndex::build(*doc, positions);
        std::printf("search text      %9.1f ms\n", MillisecondsSince(start));

        start = Clock::now();
        qsizetype units = 0;
        for (const pd::TConversationData& record : records) units += pd::EntryText(record).size();
        std::printf("entry texts      %9.1f ms  (%lld units)\n", MillisecondsSince(start),
                    static_cast<long long>(units));
    } catch (const pd::Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}

// Reads and parses one export file in this process and prints what it cost:
// wall time, throughput, the document's memory and the process's peak memory.
// Run it as a fresh process per measurement: `parse_bench FILE`.
#include "base/failure.h"
#include "input/export_file_reader.h"
#include "json/json_document.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: parse_bench FILE\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<pd::JsonDocument> doc;
    try {
        doc = pd::JsonDocument::fromText(std::move(pd::ReadExport(QString::fromLocal8Bit(argv[1])).texts.front().text));
    } catch (const pd::Failure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double fileBytes = static_cast<double>(doc->byteCount());
    const double docBytes = static_cast<double>(doc->bufferBytes() + doc->indexBytes());
    std::printf(
        "seconds %.3f\nMB/s %.0f\nconversations %zu\nindex_words %zu\n"
        "document_bytes_per_file_byte %.3f\npeak_rss_mb %.1f\npeak_rss_per_file_byte %.3f\n",
        seconds, fileBytes / 1e6 / seconds, doc->rootCount(), doc->indexBytes() / 8, docBytes / fileBytes,
        static_cast<double>(usage.ru_maxrss) / 1024.0, static_cast<double>(usage.ru_maxrss) * 1024.0 / fileBytes);
    return 0;
}

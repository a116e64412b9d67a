#include "archive/conversation_archive.h"

#include "base/failure.h"
#include "base/thread_policy.h"
#include "base/two_cores.h"
#include "input/export_file_reader.h"

#include <cstdint>
#include <utility>

namespace pd {

std::unique_ptr<ConversationArchive> ConversationArchive::load(const QString& path) {
    return fromDocument(JsonDocument::fromText(ReadExportFile(path)));
}

std::unique_ptr<ConversationArchive> ConversationArchive::fromDocument(std::unique_ptr<JsonDocument> doc) {
    if (!doc || !doc->root().isArray()) throw Failure(QStringLiteral("ルートが配列ではありません"));

    auto archive = std::make_unique<ConversationArchive>();
    const std::size_t count = doc->rootCount();
    std::vector<std::uint32_t> positions;
    for (std::size_t i = 0; i < count; ++i) {
        // Elements that are not objects are no conversations, but they still
        // take up their position.
        if (doc->rootElement(i).isObject()) positions.push_back(static_cast<std::uint32_t>(i));
    }
    // Finding a record's fields mostly waits for memory, so with many
    // conversations the two halves are found on two cores. Their texts are
    // then made on this one: threads that allocate much would each want a
    // heap of their own, which under a limit on address space may not be had.
    const bool parallel = positions.size() >= thread_policy::kRecordConversations;
    std::vector<ConversationFields> fields(positions.size());
    auto find = [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) fields[k] = FindConversationFields(doc->rootElement(positions[k]));
    };
    const std::size_t half = positions.size() / 2;
    RunOnTwoCores(
        parallel, [&] { find(0, half); }, [&] { find(half, positions.size()); });
    // The records are made here while the search text is built beside them
    // (on two more threads when it is big enough); neither needs the other.
    auto makeRecords = [&] {
        archive->records_.reserve(positions.size());
        for (std::size_t k = 0; k < positions.size(); ++k) {
            // The texts of the record sixteen places on are asked for now:
            // taken one after another, each would wait for memory.
            if (k + 16 < positions.size()) {
                __builtin_prefetch(fields[k + 16].title.rawBegin());
                __builtin_prefetch(fields[k + 16].conversationId.rawBegin());
                __builtin_prefetch(fields[k + 16].currentNode.rawBegin());
            }
            archive->records_.push_back(RecordFromFields(fields[k], static_cast<int>(positions[k])));
        }
    };
    auto buildIndex = [&] { archive->index_ = SearchIndex::build(*doc, positions); };
    RunOnTwoCores(parallel, makeRecords, buildIndex);
    archive->doc_ = std::move(doc);
    return archive;
}

std::vector<TConversationData> ConversationArchive::search(QStringView term) const {
    const std::vector<std::uint32_t> hits = index_.find(term);
    std::vector<TConversationData> result;
    result.reserve(hits.size());
    for (const std::uint32_t listPosition : hits) result.push_back(records_[listPosition]);
    return result;
}

}  // namespace pd

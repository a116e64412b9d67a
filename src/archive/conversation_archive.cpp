#include "archive/conversation_archive.h"

#include "json/failure.h"

#include <cstdint>
#include <utility>

namespace pd {

std::unique_ptr<ConversationArchive> ConversationArchive::load(const QString& path) {
    return fromDocument(JsonDocument::fromFile(path));
}

std::unique_ptr<ConversationArchive> ConversationArchive::fromDocument(std::unique_ptr<JsonDocument> doc) {
    if (!doc || !doc->root().isArray()) throw Failure(QStringLiteral("ルートが配列ではありません"));

    auto archive = std::make_unique<ConversationArchive>();
    const std::size_t count = doc->rootCount();
    std::vector<std::uint32_t> positions;
    for (std::size_t i = 0; i < count; ++i) {
        const JsonValue element = doc->rootElement(i);
        // Elements that are not objects are no conversations, but they still
        // take up their position.
        if (!element.isObject()) continue;
        archive->records_.push_back(ReadConversationData(element, static_cast<int>(i)));
        positions.push_back(static_cast<std::uint32_t>(i));
    }
    archive->index_ = SearchIndex::build(*doc, positions);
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

#pragma once

#include "json/json_document.h"
#include "records/conversation_data.h"
#include "search/search_index.h"

#include <QString>

#include <memory>
#include <vector>

namespace pd {

// A loaded export: its document, the record of every conversation object of
// the root array (in root order) and the prepared search text.
class ConversationArchive {
public:
    // Reads, parses and lists a file. Throws FileOpenError, EncodingError,
    // JsonParseError, or Failure("ルートが配列ではありません").
    static std::unique_ptr<ConversationArchive> load(const QString& path);
    static std::unique_ptr<ConversationArchive> fromDocument(std::unique_ptr<JsonDocument> doc);

    const JsonDocument& document() const { return *doc_; }
    const std::vector<TConversationData>& records() const { return records_; }
    // Whether the file was written or cut short since it was loaded: what
    // is shown from then on may not be what it holds.
    bool fileChanged() const { return doc_->textChanged(); }

    // Memory the prepared search text holds, for measurement.
    std::size_t searchMemoryBytes() const { return index_.memoryBytes(); }

    // New records of the conversations that match `term`, in root order.
    std::vector<TConversationData> search(QStringView term) const;

private:
    std::unique_ptr<JsonDocument> doc_;
    std::vector<TConversationData> records_;
    SearchIndex index_;
};

}  // namespace pd

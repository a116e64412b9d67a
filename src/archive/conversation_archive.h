#pragma once

#include "base/padded_text.h"
#include "input/export_file_reader.h"
#include "json/batched_root_reader.h"
#include "json/json_document.h"
#include "json/json_value.h"
#include "records/conversation_data.h"
#include "search/search_index.h"

#include <QString>

#include <memory>
#include <vector>

namespace pd {

// One element of a loaded export's root array, read for showing or writing:
// its value stays valid while this and its archive live.
class ArchiveElement {
public:
    ArchiveElement() = default;
    ArchiveElement(std::unique_ptr<JsonDocument> own, JsonValue value) : own_(std::move(own)), value_(value) {}

    // None when there is no such element, or its bytes no longer parse.
    JsonValue value() const { return value_; }

private:
    std::unique_ptr<JsonDocument> own_;  // the element's own index, when it was read on demand
    JsonValue value_;
};

// Whether a load prepares the search text, which only searching reads.
enum class SearchText { Prepared, LeftOut };

// A loaded export: its texts, the record of every conversation object of
// their root arrays (in list order: an export split over several files
// reads as one array of their elements in turn) and the prepared search
// text.
class ConversationArchive {
public:
    // Reads, parses and lists a file. Throws FileOpenError, EncodingError,
    // JsonParseError, or Failure("ルートが配列ではありません").
    static std::unique_ptr<ConversationArchive> load(const QString& path, SearchText searchText = SearchText::Prepared);
    // Lists a text read in batches of about `batchWords` index words: no
    // index of the whole is kept, and an element is parsed again when it is
    // asked for. Throws as load does.
    static constexpr std::size_t kBatchWords = std::size_t{1} << 18;
    static std::unique_ptr<ConversationArchive> fromText(PaddedText text, std::size_t batchWords = kBatchWords,
                                                         SearchText searchText = SearchText::Prepared);
    // Lists the texts of an export in turn, as one root array. A text of
    // a split export that fails is named in the failure (ExportPartError).
    static std::unique_ptr<ConversationArchive> fromTexts(ExportTexts texts, std::size_t batchWords = kBatchWords,
                                                          SearchText searchText = SearchText::Prepared);
    // Lists a document parsed whole.
    static std::unique_ptr<ConversationArchive> fromDocument(std::unique_ptr<JsonDocument> doc);

    const std::vector<TConversationData>& records() const { return records_; }
    // Elements of the root array, conversations or not.
    std::size_t elementCount() const;
    // Element `index` of the root array.
    ArchiveElement element(std::size_t index) const;
    // Whether a file was written or cut short since it was loaded: what is
    // shown from then on may not be what it holds.
    bool fileChanged() const;
    // The first file of the export that changed so; empty when none did.
    QString changedFile() const;

    // New records of the conversations that match `term`, in root order;
    // none when the search text was left out.
    std::vector<TConversationData> search(QStringView term) const;

    // Memory the prepared search text holds, for measurement.
    std::size_t searchMemoryBytes() const { return index_.memoryBytes(); }

private:
    class Loader;

    // One text read in batches, whose elements are parsed again when asked
    // for, and where its elements start in the list.
    struct Part {
        std::unique_ptr<BatchedRootReader> reader;
        std::size_t firstElement = 0;
        QString path;
    };
    // Where the elements are read from: the texts read in batches, or
    // (fromDocument) a document parsed whole.
    std::vector<Part> parts_;
    std::unique_ptr<JsonDocument> whole_;
    std::vector<TConversationData> records_;
    SearchIndex index_;
};

}  // namespace pd

#include "archive/conversation_archive.h"

#include "archive/shared_search_batch.h"
#include "base/background_task.h"
#include "base/failure.h"
#include "base/thread_policy.h"
#include "input/export_file_reader.h"
#include "text/simd_bytes.h"

#include <QScopeGuard>

#include <algorithm>

#include <exception>
#include <optional>
#include <utility>

namespace pd {

namespace {

// The conversations among a run of root elements: the elements that are
// objects, each with its root position. Elements that are not objects are
// no conversations, but they still take up their position.
struct Conversations {
    std::vector<JsonValue> values;
    std::vector<std::size_t> elements;
};

// The conversations among `count` root elements from `firstElement` on;
// elementAt(k) gives element firstElement + k.
template <class ElementAt>
Conversations FindConversations(std::size_t count, std::size_t firstElement, ElementAt elementAt) {
    Conversations found;
    for (std::size_t k = 0; k < count; ++k) {
        const JsonValue element = elementAt(k);
        if (!element.isObject()) continue;
        found.values.push_back(element);
        found.elements.push_back(firstElement + k);
    }
    return found;
}

// Appends the records of `found` to `records`, in order.
void AddRecords(const Conversations& found, std::vector<TConversationData>& records) {
    // The records are made on this thread only: threads that allocate much
    // would each want a heap of their own, which under a limit on address
    // space may not be had (the search text takes its pages straight from
    // the kernel).
    const std::size_t n = found.values.size();
    std::vector<ConversationFields> fields(n);
    for (std::size_t k = 0; k < n; ++k) fields[k] = FindConversationFields(found.values[k]);
    for (std::size_t k = 0; k < n; ++k) {
        // The texts of the record sixteen places on are asked for now:
        // taken one after another, each would wait for memory.
        if (k + 16 < n) {
            const ConversationFields& ahead = fields[k + 16];
            simd::Prefetch(ahead.title.rawBegin());
            simd::Prefetch(ahead.conversationId.rawBegin());
            simd::Prefetch(ahead.currentNode.rawBegin());
        }
        records.push_back(RecordFromFields(fields[k], static_cast<int>(found.elements[k])));
    }
}

}  // namespace

// Makes an archive's records and search text from the batches of root
// elements a BatchedRootReader hands it. Its state lasts from text to text,
// so several texts read in a row add to one list and one search text, each
// text's elements numbered on from where the one before ended. The texts
// are read through the same rooms, so a text's last batch is still written
// while the next text is parsed, as between two batches of one text.
//
// A batch's search text is written on a second core while this one makes
// its records and the reader parses the next batch; once that is done, this
// core helps write the rest of it (SharedSearchBatch). The batch is finished
// before the batch after it is taken, so the search text keeps the list's
// order and the reader may use the batch's memory again.
class ConversationArchive::Loader final : public BatchedRootReader::Sink {
public:
    Loader(ConversationArchive& archive, SearchText searchText)
        : archive_(archive), prepared_(searchText == SearchText::Prepared) {}

    // The batches that follow are of a text whose first element is the
    // archive's element `firstElement`.
    void beginText(std::size_t firstElement) { firstElement_ = firstElement; }

    void take(const BatchedRootReader::Batch& batch) override {
        finishSearchText();
        const Conversations found = FindConversations(batch.elementCount(), firstElement_ + batch.firstElement(),
                                                      [&batch](std::size_t k) { return batch.element(k); });
        if (prepared_) {
            shared_.emplace(found.values);
            writer_.start(batch.indexWords() >= thread_policy::kSearchTextIndexWords,
                          [this] { shared_->writeFront(archive_.index_); });
            if (!writer_.onAnotherThread()) {
                writer_.wait();  // the whole batch, here and now
                shared_.reset();
            }
        }
        AddRecords(found, archive_.records_);
    }

    void finish() override { finishSearchText(); }

    // The rooms every text is read through; declared before the writer, so
    // they go after it.
    BatchedRootReader::Rooms rooms;

private:
    // Helps the search writer finish the batch it writes, waits for it and
    // adds the help's part to the search text.
    void finishSearchText() {
        if (!shared_) return;
        std::exception_ptr helpFailure;
        try {
            shared_->writeBack(side_);
        } catch (...) {
            helpFailure = std::current_exception();
        }
        const auto done = qScopeGuard([this] { shared_.reset(); });
        writer_.wait();  // the writer's failure wins over the help's
        if (helpFailure) std::rethrow_exception(helpFailure);
        SharedSearchBatch::appendBack(side_, archive_.index_);
    }

    ConversationArchive& archive_;
    const bool prepared_;
    std::size_t firstElement_ = 0;
    std::optional<SharedSearchBatch> shared_;  // the batch being written, while it is
    SharedSearchBatch::SideText side_;
    BackgroundTask writer_;  // last: it ends before what it writes from
};

std::unique_ptr<ConversationArchive> ConversationArchive::load(const QString& path, SearchText searchText) {
    return fromTexts(ReadExport(path), kBatchWords, searchText);
}

// A batch of about 262,000 index words (2 MiB of index, some 7 MB of an
// export's text) is large enough that the thread per batch costs nothing
// worth naming (under 1 %), and small enough that the second core, which
// waits for the first batch, soon has work: four times as large a batch
// made a load 5 to 15 % slower.
std::unique_ptr<ConversationArchive> ConversationArchive::fromText(PaddedText text, std::size_t batchWords,
                                                                   SearchText searchText) {
    ExportTexts texts;
    texts.texts.push_back({std::move(text), QString(), QString()});
    return fromTexts(std::move(texts), batchWords, searchText);
}

std::unique_ptr<ConversationArchive> ConversationArchive::fromTexts(ExportTexts texts, std::size_t batchWords,
                                                                    SearchText searchText) {
    auto archive = std::make_unique<ConversationArchive>();
    // Exports take about half a byte of search text per byte.
    if (searchText == SearchText::Prepared) {
        std::size_t bytes = 0;
        for (const ExportText& text : texts.texts) bytes += text.text.size();
        archive->index_ = SearchIndex(bytes / 2);
    }
    Loader loader(*archive, searchText);
    for (ExportText& text : texts.texts) {
        try {
            const std::size_t offset = archive->elementCount();
            loader.beginText(offset);
            std::unique_ptr<BatchedRootReader> reader =
                BatchedRootReader::read(std::move(text.text), batchWords, loader, loader.rooms);
            if (!reader->rootIsArray()) throw Failure(QStringLiteral("ルートが配列ではありません"));
            archive->parts_.push_back({std::move(reader), offset, text.path});
        } catch (const Failure& failure) {
            if (!texts.split) throw;
            throw ExportPartError(text.label, failure.message());
        }
    }
    loader.finish();
    return archive;
}

std::unique_ptr<ConversationArchive> ConversationArchive::fromDocument(std::unique_ptr<JsonDocument> doc) {
    if (!doc || !doc->root().isArray()) throw Failure(QStringLiteral("ルートが配列ではありません"));

    auto archive = std::make_unique<ConversationArchive>();
    const Conversations found =
        FindConversations(doc->rootCount(), 0, [&doc](std::size_t k) { return doc->rootElement(k); });
    AddRecords(found, archive->records_);
    archive->index_.append(found.values);
    archive->whole_ = std::move(doc);
    return archive;
}

std::size_t ConversationArchive::elementCount() const {
    if (whole_) return whole_->rootCount();
    return parts_.empty() ? 0 : parts_.back().firstElement + parts_.back().reader->elementCount();
}

bool ConversationArchive::fileChanged() const {
    if (whole_) return whole_->textChanged();
    return std::any_of(parts_.begin(), parts_.end(), [](const Part& part) { return part.reader->textChanged(); });
}

QString ConversationArchive::changedFile() const {
    for (const Part& part : parts_)
        if (part.reader->textChanged()) return part.path;
    return QString();
}

ArchiveElement ConversationArchive::element(std::size_t index) const {
    // A document parsed whole has every element at hand; a text read in
    // batches reads the one asked for again.
    if (whole_) return ArchiveElement(nullptr, whole_->rootElement(index));
    // The text whose elements hold it: the last that starts at or before it.
    const auto after = std::upper_bound(parts_.begin(), parts_.end(), index,
                                        [](std::size_t i, const Part& part) { return i < part.firstElement; });
    if (after == parts_.begin()) return {};
    const Part& part = *std::prev(after);
    try {
        std::unique_ptr<JsonDocument> own = part.reader->parseElement(index - part.firstElement);
        if (!own) return {};
        const JsonValue value = own->root();
        return ArchiveElement(std::move(own), value);
    } catch (const JsonParseError&) {
        // Only a file changed since it was read parses differently now.
        return {};
    } catch (const EncodingError&) {
        return {};
    }
}

std::vector<TConversationData> ConversationArchive::search(QStringView term) const {
    const std::vector<std::uint32_t> hits = index_.find(term);
    std::vector<TConversationData> result;
    result.reserve(hits.size());
    for (const std::uint32_t listPosition : hits) result.push_back(records_[listPosition]);
    return result;
}

}  // namespace pd

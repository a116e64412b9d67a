#include "archive/conversation_archive.h"

#include "archive/shared_search_batch.h"
#include "base/failure.h"
#include "base/thread_policy.h"
#include "base/two_cores.h"
#include "input/export_file_reader.h"
#include "text/simd_bytes.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

namespace pd {

namespace {

// Root positions of the object elements of `doc`'s root array: the
// conversations. Elements that are not objects are no conversations, but
// they still take up their position.
std::vector<std::uint32_t> ConversationPositions(const JsonDocument& doc) {
    std::vector<std::uint32_t> positions;
    for (std::size_t k = 0; k < doc.rootCount(); ++k)
        if (doc.rootElement(k).isObject()) positions.push_back(static_cast<std::uint32_t>(k));
    return positions;
}

}  // namespace

// Lists the texts of an export in turn, as one root array. A batch's search
// text is written on a second core while this one makes its records and then
// parses the next batch; once that is done, this core helps write the rest of
// it (SharedSearchBatch). The batch is finished before the batch after it is
// handed over, so the search text keeps the list's order and the batch's room
// is free again. The rooms stay from one text to the next, so the last batch
// of a text is still written while the next text is parsed.
class ConversationArchive::Loader {
public:
    Loader(ConversationArchive& archive, std::size_t batchWords, bool prepared)
        : archive_(archive), batchWords_(batchWords), prepared_(prepared) {}
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;
    // The writer is waited for on every way out, before the rooms it reads go.
    ~Loader() {
        if (searchWriter_) searchWriter_->join();
    }

    void read(PaddedText text, const QString& path) {
        const std::size_t offset = archive_.elementCount();
        const JsonDocument::RootBatchSink sink = [this, offset](std::shared_ptr<const JsonDocument> batch,
                                                                std::size_t firstElement) {
            finishSearchText();
            if (batch) take(*batch, batch, offset + firstElement);
        };
        std::unique_ptr<JsonDocument> doc = JsonDocument::fromTextInBatches(std::move(text), batchWords_, sink, rooms_);
        if (!doc->root().isArray()) throw Failure(QStringLiteral("ルートが配列ではありません"));
        archive_.parts_.push_back({std::move(doc), offset, path});
    }

    // Writes what is left of the last batch's search text.
    void finish() { finishSearchText(); }

private:
    void take(const JsonDocument& batch, const std::shared_ptr<const JsonDocument>& owner, std::size_t firstElement) {
        const std::vector<std::uint32_t> positions = ConversationPositions(batch);
        if (prepared_) {
            auto work = std::make_shared<SharedSearchBatch>(owner, positions);
            if (batch.next(0) >= thread_policy::kSearchTextIndexWords) {
                searchWriter_ = TryStartThread([this, work] {
                    try {
                        work->writeFront(archive_.index_);
                    } catch (...) {
                        searchFailure_ = std::current_exception();
                    }
                });
            }
            if (searchWriter_) {
                shared_ = std::move(work);
            } else {
                work->writeFront(archive_.index_);  // the whole batch, here and now
            }
        }
        archive_.addRecords(batch, firstElement, positions);
    }

    void finishSearchText() {
        if (!searchWriter_) return;
        std::exception_ptr helpFailure;
        try {
            shared_->writeBack(side_);
        } catch (...) {
            helpFailure = std::current_exception();
        }
        searchWriter_->join();
        searchWriter_.reset();
        shared_.reset();
        if (searchFailure_) std::rethrow_exception(std::exchange(searchFailure_, nullptr));
        if (helpFailure) std::rethrow_exception(helpFailure);
        SharedSearchBatch::appendBack(side_, archive_.index_);
    }

    ConversationArchive& archive_;
    const std::size_t batchWords_;
    const bool prepared_;
    // Declared before what reads it, so it goes last.
    JsonDocument::BatchRooms rooms_;
    std::shared_ptr<SharedSearchBatch> shared_;
    SharedSearchBatch::SideText side_;
    std::optional<std::thread> searchWriter_;
    std::exception_ptr searchFailure_;
};

std::unique_ptr<ConversationArchive> ConversationArchive::load(const QString& path, SearchText searchText) {
    return fromTexts(ReadExport(path), kBatchWords, searchText);
}

std::unique_ptr<ConversationArchive> ConversationArchive::fromText(PaddedText text, std::size_t batchWords,
                                                                   SearchText searchText) {
    ExportTexts texts;
    texts.texts.push_back({std::move(text), QString(), QString()});
    return fromTexts(std::move(texts), batchWords, searchText);
}

std::unique_ptr<ConversationArchive> ConversationArchive::fromTexts(ExportTexts texts, std::size_t batchWords,
                                                                    SearchText searchText) {
    auto archive = std::make_unique<ConversationArchive>();
    const bool prepared = searchText == SearchText::Prepared;
    // Exports take about half a byte of search text per byte.
    if (prepared) {
        std::size_t bytes = 0;
        for (const ExportText& text : texts.texts) bytes += text.text.size();
        archive->index_ = SearchIndex(bytes / 2);
    }
    // A batch of about 262,000 index words (2 MiB of index, some 7 MB of an
    // export's text) is large enough that the thread per batch costs nothing
    // worth naming (under 1 %), and small enough that the second core, which
    // waits for the first batch, soon has work: four times as large a batch
    // made a load 5 to 15 % slower.
    Loader loader(*archive, batchWords, prepared);
    for (ExportText& text : texts.texts) {
        try {
            loader.read(std::move(text.text), text.path);
        } catch (const Failure& failure) {
            if (!texts.split) throw;
            throw ExportPartError(text.label, failure.message());
        }
    }
    loader.finish();
    return archive;
}

std::size_t ConversationArchive::elementCount() const {
    return parts_.empty() ? 0 : parts_.back().firstElement + parts_.back().doc->rootCount();
}

bool ConversationArchive::fileChanged() const {
    return std::any_of(parts_.begin(), parts_.end(), [](const Part& part) { return part.doc->textChanged(); });
}

QString ConversationArchive::changedFile() const {
    for (const Part& part : parts_)
        if (part.doc->textChanged()) return part.path;
    return QString();
}

void ConversationArchive::addRecords(const JsonDocument& batch, std::size_t firstElement,
                                     std::span<const std::uint32_t> positions) {
    // The records are made on this thread only: threads that allocate much
    // would each want a heap of their own, which under a limit on address
    // space may not be had (the search text takes its pages straight from
    // the kernel).
    std::vector<ConversationFields> fields(positions.size());
    for (std::size_t k = 0; k < positions.size(); ++k)
        fields[k] = FindConversationFields(batch.rootElement(positions[k]));
    for (std::size_t k = 0; k < positions.size(); ++k) {
        // The texts of the record sixteen places on are asked for now:
        // taken one after another, each would wait for memory.
        if (k + 16 < positions.size()) {
            const ConversationFields& ahead = fields[k + 16];
            simd::Prefetch(ahead.title.rawBegin());
            simd::Prefetch(ahead.conversationId.rawBegin());
            simd::Prefetch(ahead.currentNode.rawBegin());
        }
        records_.push_back(RecordFromFields(fields[k], static_cast<int>(firstElement + positions[k])));
    }
}

ArchiveElement ConversationArchive::element(std::size_t index) const {
    // The part whose elements hold it: the last that starts at or before it.
    const auto after = std::upper_bound(parts_.begin(), parts_.end(), index,
                                        [](std::size_t i, const Part& part) { return i < part.firstElement; });
    if (after == parts_.begin()) return {};
    const Part& part = *std::prev(after);
    index -= part.firstElement;
    // A document parsed whole has every element at hand; one read in
    // batches has none, and reads the one asked for again.
    if (const JsonValue whole = part.doc->rootElement(index)) return ArchiveElement(nullptr, whole);
    try {
        std::unique_ptr<JsonDocument> own = part.doc->parseRootElement(index);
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

std::unique_ptr<ConversationArchive> ConversationArchive::fromDocument(std::unique_ptr<JsonDocument> doc) {
    if (!doc || !doc->root().isArray()) throw Failure(QStringLiteral("ルートが配列ではありません"));

    auto archive = std::make_unique<ConversationArchive>();
    const std::vector<std::uint32_t> positions = ConversationPositions(*doc);
    // The whole document is one batch.
    archive->addRecords(*doc, 0, positions);
    archive->index_ = SearchIndex::build(*doc, positions);
    archive->parts_.push_back({std::move(doc), 0, QString()});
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

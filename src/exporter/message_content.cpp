/*
 * Turns one message's JSON into the ordered list of blocks that a page shows. MessageContent asks
 * TreatmentOf what the message is, takes the matching branch to fill a BlockList, and adds the
 * attachments last, because AddAttachments compares them with the pictures already in the list.
 * Many blocks keep the JSON value of their text, and BlockText decodes it on request; where the
 * shown text differs from the file's, the block carries a rewritten copy that BlockText prefers.
 * Content of an unfamiliar kind falls back to its string members, and then to a note.
 */
#include "exporter/message_content.h"

#include "exporter/message_treatment.h"
#include "exporter/page_text.h"
#include "exporter/search_results.h"
#include "json/json_fields.h"
#include "text/same_text.h"

#include <algorithm>
#include <string_view>

namespace pd {

namespace {

// Keeps the blocks in the order of the calls. The methods for message text, output, quotes and
// code drop what has nothing visible, so callers may pass empty values to them; those for results,
// reasoning, pictures, notes and attachments append whatever they get, so there the caller checks
// first where it matters.
class BlockList {
public:
    void add(ContentBlock::Kind kind, JsonValue text, JsonValue language = {}) {
        if (!HasVisibleText(text)) return;
        ContentBlock block;
        block.kind = kind;
        block.text = text;
        block.language = language;
        blocks_.push_back(block);
    }
    // Message text, its citation markers replaced by its sources' numbers.
    void addCited(JsonValue text, MessageCitations& citations) {
        // Text that cannot hold a marker goes the plain way and gets no rewritten copy.
        if (!MessageCitations::MayHoldMarkers(text)) return add(ContentBlock::Kind::Markdown, text);
        // Read before cite, which may add sources: the ones past this count are new with this
        // text. With 2 known and 3 added, firstSource is 3 and the block carries sources 3 to 5.
        const std::size_t known = citations.sources().size();
        std::string cited = citations.cite(PageText(text));
        // Text made up of markers alone can come out blank, and then gives no block.
        if (cited.find_first_not_of(" \t\n") == std::string::npos) return;
        ContentBlock block;
        block.kind = ContentBlock::Kind::Markdown;
        block.text = text;
        block.rewritten = std::move(cited);
        block.firstSource = static_cast<int>(known) + 1;
        block.sources.assign(citations.sources().begin() + static_cast<std::ptrdiff_t>(known),
                             citations.sources().end());
        blocks_.push_back(std::move(block));
    }
    // The emptiness test is on the shown text and not on the JSON value, since an output can
    // consist of nothing but picture lines that were taken out.
    void addOutput(JsonValue text, std::string shown) {
        if (shown.find_first_not_of(" \t\n") == std::string::npos) return;
        ContentBlock block;
        block.kind = ContentBlock::Kind::Output;
        block.text = text;
        block.rewritten = std::move(shown);
        blocks_.push_back(std::move(block));
    }
    void addResults(std::vector<Source> results) {
        ContentBlock block;
        block.kind = ContentBlock::Kind::Results;
        block.sources = std::move(results);
        blocks_.push_back(std::move(block));
    }
    void addQuote(std::string label, JsonValue title, JsonValue url, JsonValue text) {
        // An address without text is enough for a quote, but a title alone is not.
        if (!HasVisibleText(text) && !HasVisibleText(url)) return;
        ContentBlock block;
        block.kind = ContentBlock::Kind::Quote;
        block.note = std::move(label);
        block.title = title;
        block.url = url;
        block.text = text;
        blocks_.push_back(std::move(block));
    }
    void addReasoning(std::vector<ContentBlock::Thought> thoughts, std::string duration) {
        ContentBlock block;
        block.kind = ContentBlock::Kind::Reasoning;
        block.thoughts = std::move(thoughts);
        block.note = std::move(duration);
        blocks_.push_back(std::move(block));
    }
    void addCode(JsonValue text, JsonValue language, std::string_view implied) {
        if (!HasVisibleText(text)) return;
        ContentBlock block;
        block.kind = ContentBlock::Kind::Code;
        block.text = text;
        block.language = language;
        // BlockLanguage turns to this only when the block has no language of its own.
        block.impliedLanguage = implied;
        blocks_.push_back(std::move(block));
    }
    void push(ContentBlock block) { blocks_.push_back(std::move(block)); }
    void addImage(JsonValue part) {
        ContentBlock block;
        block.kind = ContentBlock::Kind::Image;
        block.text = part.member("asset_pointer");
        block.width = JsonGetNumber(part, "width");
        block.height = JsonGetNumber(part, "height");
        blocks_.push_back(block);
    }
    void addNote(std::string note) {
        ContentBlock block;
        block.kind = ContentBlock::Kind::Note;
        block.note = std::move(note);
        blocks_.push_back(std::move(block));
    }
    // Every member holding a string, in file order, as text.
    bool addStringMembers(JsonValue object, std::string_view skipped) {
        // Tells whether a block was added, not whether a string was found: an object whose strings
        // are all blank gives false, and the caller then writes a note.
        bool any = false;
        for (const JsonMember& m : object.members()) {
            if (!m.value.isString() || m.name.raw() == skipped) continue;
            // add reports nothing when it drops a blank text, so the growth of the list shows it.
            const std::size_t before = blocks_.size();
            add(ContentBlock::Kind::Markdown, m.value);
            any = any || blocks_.size() > before;
        }
        return any;
    }
    void addAttachment(JsonValue file) {
        ContentBlock block;
        block.kind = ContentBlock::Kind::Attachment;
        block.fileId = file.member("id");
        const JsonValue name = file.member("name");
        // A file without a visible name is shown under its id.
        block.text = name.isString() && HasVisibleText(name) ? name : block.fileId;
        const JsonValue size = file.member("size");
        // A size that is missing or not a number leaves the block's default.
        if (size.isNumber()) block.size = JsonNumber(size);
        blocks_.push_back(block);
    }
    const std::vector<ContentBlock>& blocks() const { return blocks_; }
    // Moves the blocks out, so this is the last call on a list.
    std::vector<ContentBlock> take() { return std::move(blocks_); }

private:
    std::vector<ContentBlock> blocks_;
};

bool IsKind(JsonValue content, std::string_view kind) {
    const JsonValue type = content.member("content_type");
    return type.isString() && type.raw() == kind;
}

void AddParts(BlockList& blocks, JsonValue content, MessageCitations& citations) {
    // The order of the tests matters: strings may hold citation markers, other values that are not
    // objects are taken as plain text, and only objects have a kind to ask for. An object that is
    // no picture gives its string members, or a note naming its kind when those show nothing.
    for (const JsonValue part : JsonGetArray(content, "parts").elements()) {
        if (part.isString()) {
            blocks.addCited(part, citations);
        } else if (!part.isObject()) {
            blocks.add(ContentBlock::Kind::Markdown, part);
        } else if (IsKind(part, "image_asset_pointer")) {
            blocks.addImage(part);
        } else if (!blocks.addStringMembers(part, "content_type")) {
            blocks.addNote("(a part of kind \"" + PageText(part.member("content_type")) + "\" with nothing to show)");
        }
    }
}

// The two spellings of an id that name the same file: "file_0a1b" and "file-0a1b".
std::string LooseId(std::string_view id) {
    // Both ids of a comparison must pass through here, as the result is a key for matching and not
    // the id as the file spells it.
    std::string out(id);
    for (char& c : out)
        if (c == '_') c = '-';
    return out;
}

// The files of metadata.attachments that have an id, after the parts: a
// picture that a part shows already is not shown again.
void AddAttachments(BlockList& blocks, JsonValue message) {
    const JsonValue files = JsonGetArray(JsonGetObject(message, "metadata"), "attachments");
    if (!files) return;
    std::vector<std::string> shown;
    // The pictures are read from the list itself, so they must have been added by now. A part's
    // pointer ending in "://file_0a1b" gives "file-0a1b" here, and an attachment with the id
    // "file-0a1b" is then skipped below.
    for (const ContentBlock& block : blocks.blocks())
        if (block.kind == ContentBlock::Kind::Image) shown.push_back(LooseId(PointerFileId(PageText(block.text))));
    for (const JsonValue file : files.elements()) {
        const JsonValue id = file.member("id");
        if (!id.isString() || !HasVisibleText(id)) continue;
        const std::string loose = LooseId(PageText(id));
        if (std::find(shown.begin(), shown.end(), loose) != shown.end()) continue;
        blocks.addAttachment(file);
    }
}

}  // namespace

std::string PointerFileId(std::string_view pointer) {
    const std::size_t scheme = pointer.find("://");
    // A pointer without "://" is taken to be the id already and comes back whole.
    return std::string(scheme == std::string_view::npos ? pointer : pointer.substr(scheme + 3));
}

bool IsHiddenMessage(JsonValue message) {
    const JsonValue hidden = JsonGetObject(message, "metadata").member("is_visually_hidden_from_conversation");
    // Only the JSON literal true hides a message; the string "true" or a number does not.
    return hidden && hidden.kind() == JsonKind::True;
}

// A rewritten text wins even though the block still holds the original value beside it.
std::string BlockText(const ContentBlock& block) { return block.rewritten ? *block.rewritten : PageText(block.text); }

std::string BlockLanguage(const ContentBlock& block) {
    return block.language ? PageText(block.language) : std::string(block.impliedLanguage);
}

namespace {

// How long the model thought, from the recap's words or the seconds the
// metadata gives.
std::string Duration(JsonValue message, JsonValue content) {
    // The recap's own words come before the seconds, which are used only when it is missing or
    // blank.
    const JsonValue recap = content.member("content");
    if (recap.isString() && HasVisibleText(recap)) return PageText(recap);
    const double seconds = JsonGetNumber(JsonGetObject(message, "metadata"), "finished_duration_sec");
    // The upper bound keeps the cast to an integer in range, and a NaN fails the first comparison.
    // 12.7 gives "Thought for 12 seconds"; a value outside the range gives an empty text.
    if (seconds >= 1 && seconds < 1e7)
        return "Thought for " + std::to_string(static_cast<long long>(seconds)) + " seconds";
    return {};
}

// The pictures a tool's run showed ("<<ImageDisplayed>>" in its output),
// from the run's messages.
void AddRunImages(BlockList& blocks, JsonValue message) {
    const JsonValue run = JsonGetObject(JsonGetObject(message, "metadata"), "aggregate_result");
    for (const JsonValue shown : JsonGetArray(run, "messages").elements()) {
        const JsonValue url = shown.member("image_url");
        // Entries of the run without a picture address are passed over.
        if (!url.isString() || !HasVisibleText(url)) continue;
        ContentBlock block;
        block.kind = ContentBlock::Kind::Image;
        block.text = url;
        block.width = JsonGetNumber(shown, "width");
        block.height = JsonGetNumber(shown, "height");
        // addImage would look for asset_pointer, which is not where these entries keep their
        // address, so the block is built here.
        blocks.push(std::move(block));
    }
}

// A tool's output without the lines that only stand for a picture.
std::string WithoutPictureLines(std::string text) {
    static constexpr std::string_view kPicture = "<<ImageDisplayed>>";
    // Each search starts again at the place of the erased text, where the rest has moved up, so
    // marks in a row are all found. "a\n<<ImageDisplayed>>\nb" becomes "a\nb": one line break goes
    // with the mark.
    for (std::size_t at = text.find(kPicture); at != std::string::npos; at = text.find(kPicture, at)) {
        std::size_t end = at + kPicture.size();
        if (end < text.size() && text[end] == '\n') ++end;
        text.erase(at, end - at);
    }
    return text;
}

}  // namespace

std::vector<ContentBlock> MessageContent(JsonValue message) {
    BlockList blocks;
    const Treatment treatment = TreatmentOf(message);
    // Returns before the attachments are looked at, so a message left out shows none of its files
    // either.
    if (treatment == Treatment::LeftOut) return {};
    const JsonValue content = JsonGetObject(message, "content");
    // A message without a content object can still have files to show.
    if (!content) {
        AddAttachments(blocks, message);
        return blocks.take();
    }
    using Kind = ContentBlock::Kind;
    // One object serves the whole message, so source numbers run on from one part to the next.
    MessageCitations citations(message);
    const QString type = JsonGetString(content, "content_type");
    if (treatment == Treatment::Reasoning) {
        // Thoughts come from two places: the objects under thoughts, with summary and content, and
        // then the plain strings under parts, which have no summary.
        std::vector<ContentBlock::Thought> thoughts;
        for (const JsonValue thought : JsonGetArray(content, "thoughts").elements()) {
            if (HasVisibleText(thought.member("summary")) || HasVisibleText(thought.member("content")))
                thoughts.push_back({thought.member("summary"), thought.member("content")});
        }
        for (const JsonValue part : JsonGetArray(content, "parts").elements())
            if (part.isString() && HasVisibleText(part)) thoughts.push_back({JsonValue(), part});
        std::string duration = Duration(message, content);
        // A known duration is enough for a block, even with no thoughts to show under it.
        if (!thoughts.empty() || !duration.empty()) blocks.addReasoning(std::move(thoughts), std::move(duration));
    } else if (treatment == Treatment::Output) {
        const JsonValue text = content.member("text");
        // Text that is not a string gives an empty output, which addOutput drops; the run's
        // pictures are added in either case.
        blocks.addOutput(text, text.isString() ? WithoutPictureLines(PageText(text)) : std::string());
        AddRunImages(blocks, message);
    } else if (treatment == Treatment::Results) {
        JsonValue text = content.member("result");
        if (!text) {
            // Only the first part is taken, and an empty array leaves the text unset.
            for (const JsonValue part : JsonGetArray(content, "parts").elements()) {
                text = part;
                break;
            }
        }
        // Anything but a string is cleared here, so that the search below reads no text from it
        // and the quote is dropped for want of any.
        if (!text.isString()) text = JsonValue();
        std::vector<Source> results = SearchResults(message, PageText(text));
        if (!results.empty()) {
            blocks.addResults(std::move(results));
        } else {
            // When no single results can be read from the message, its text is shown whole as a
            // quote, so nothing visible is lost.
            blocks.addQuote("Search results", JsonValue(), JsonValue(), text);
        }
    } else if (treatment == Treatment::Quote) {
        blocks.addQuote("Quoted page", content.member("title"), content.member("url"), content.member("text"));
    } else if (treatment == Treatment::Code) {
        JsonValue language = content.member("language");
        // Clearing the value lets BlockLanguage fall back to the language implied by the tool that
        // the code was sent to.
        if (language.raw() == "unknown" || !HasVisibleText(language)) language = JsonValue();
        blocks.addCode(content.member("text"), language, ToolLanguage(message.member("recipient").raw()));
    } else if (SameText(type, u"text") || SameText(type, u"multimodal_text")) {
        // Citation markers are replaced only on this path; the branches below add their text as it
        // stands.
        AddParts(blocks, content, citations);
    } else if (type == u"user_editable_context") {
        // Either field may be blank or missing, as add drops it then.
        blocks.add(Kind::Markdown, content.member("user_profile"));
        blocks.add(Kind::Markdown, content.member("user_instructions"));
    } else if (!blocks.addStringMembers(content, "content_type")) {
        blocks.addNote("(a message of kind \"" + PageText(type) + "\" with nothing to show)");
    }
    // Must follow the branches above, whose pictures decide which attachments are left out.
    AddAttachments(blocks, message);
    return blocks.take();
}

}  // namespace pd

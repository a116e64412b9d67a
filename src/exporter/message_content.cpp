#include "exporter/message_content.h"

#include "exporter/page_text.h"
#include "json/json_fields.h"
#include "text/same_text.h"

#include <algorithm>
#include <string_view>

namespace pd {

namespace {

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
        bool any = false;
        for (const JsonMember& m : object.members()) {
            if (!m.value.isString() || m.name.raw() == skipped) continue;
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
        block.text = name.isString() && HasVisibleText(name) ? name : block.fileId;
        const JsonValue size = file.member("size");
        if (size.isNumber()) block.size = JsonNumber(size);
        blocks_.push_back(block);
    }
    const std::vector<ContentBlock>& blocks() const { return blocks_; }
    std::vector<ContentBlock> take() { return std::move(blocks_); }

private:
    std::vector<ContentBlock> blocks_;
};

bool IsKind(JsonValue content, std::string_view kind) {
    const JsonValue type = content.member("content_type");
    return type.isString() && type.raw() == kind;
}

void AddParts(BlockList& blocks, JsonValue content) {
    for (const JsonValue part : JsonGetArray(content, "parts").elements()) {
        if (!part.isObject()) {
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
    return std::string(scheme == std::string_view::npos ? pointer : pointer.substr(scheme + 3));
}

bool IsHiddenMessage(JsonValue message) {
    const JsonValue hidden = JsonGetObject(message, "metadata").member("is_visually_hidden_from_conversation");
    return hidden && hidden.kind() == JsonKind::True;
}

std::vector<ContentBlock> MessageContent(JsonValue message) {
    BlockList blocks;
    const JsonValue content = JsonGetObject(message, "content");
    if (!content) {
        AddAttachments(blocks, message);
        return blocks.take();
    }
    using Kind = ContentBlock::Kind;
    const QString type = JsonGetString(content, "content_type");
    if (SameText(type, u"text") || SameText(type, u"multimodal_text")) {
        AddParts(blocks, content);
    } else if (type == u"code") {
        const JsonValue language = content.member("language");
        blocks.add(Kind::Code, content.member("text"), language.raw() == "unknown" ? JsonValue() : language);
    } else if (type == u"execution_output") {
        blocks.add(Kind::Code, content.member("text"));
    } else if (type == u"tether_quote") {
        blocks.add(Kind::Label, content.member("title"));
        blocks.add(Kind::Link, content.member("url"));
        blocks.add(Kind::Markdown, content.member("text"));
    } else if (type == u"tether_browsing_display") {
        blocks.add(Kind::Markdown, content.member("result"));
    } else if (type == u"thoughts") {
        for (const JsonValue thought : JsonGetArray(content, "thoughts").elements()) {
            blocks.add(Kind::Label, thought.member("summary"));
            blocks.add(Kind::Markdown, thought.member("content"));
        }
    } else if (type == u"reasoning_recap") {
        blocks.add(Kind::Label, content.member("content"));
    } else if (type == u"user_editable_context") {
        blocks.add(Kind::Markdown, content.member("user_profile"));
        blocks.add(Kind::Markdown, content.member("user_instructions"));
    } else if (!blocks.addStringMembers(content, "content_type")) {
        blocks.addNote("(a message of kind \"" + PageText(type) + "\" with nothing to show)");
    }
    AddAttachments(blocks, message);
    return blocks.take();
}

}  // namespace pd

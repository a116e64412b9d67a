#include "exporter/message_content.h"

#include "exporter/page_text.h"
#include "json/json_fields.h"
#include "text/same_text.h"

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

}  // namespace

bool IsHiddenMessage(JsonValue message) {
    const JsonValue hidden = JsonGetObject(message, "metadata").member("is_visually_hidden_from_conversation");
    return hidden && hidden.kind() == JsonKind::True;
}

std::vector<ContentBlock> MessageContent(JsonValue message) {
    BlockList blocks;
    const JsonValue content = JsonGetObject(message, "content");
    if (!content) return {};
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
    return blocks.take();
}

}  // namespace pd

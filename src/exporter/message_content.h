#pragma once

#include "exporter/citations.h"
#include "json/json_document.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

// One piece of what a message shows on a page. The texts stay in the
// document until a page writes them.
struct ContentBlock {
    enum class Kind {
        Markdown,  // `text` as it stands: message text is Markdown already
        Label,     // `text` as one emphasised line (a summary, a quote's title)
        Link,      // `text` is an address, shown as a link
        Code,      // `text` in a code block, `language` when known
        Image,     // `text` is the image's pointer; `width`, `height` when given
        Note,      // `note`, the program's own words about what is not shown
        // A file the message carries (metadata.attachments): `text` its
        // name, `fileId` its id, `size` its bytes (negative when not given).
        Attachment,
        Output,   // `text` a tool printed: labelled as output, never read as code
        Results,  // `sources`: a search's results, a short list of title links
        // A quoted page or a tool's text kept out of the conversation:
        // `note` names it, `title` and `url` its page when known, `text`
        // its words (folded in HTML, left out of Markdown).
        Quote,
        // The model's thinking: `thoughts`, each a summary and its text;
        // `note` how long it took ("Thought for 30 seconds") when known.
        Reasoning,
    };
    struct Thought {
        JsonValue summary;
        JsonValue content;
    };
    Kind kind = Kind::Markdown;
    JsonValue text;
    JsonValue language;
    std::string_view impliedLanguage;  // Code: the tool's language when `language` says none
    double width = 0;
    double height = 0;
    JsonValue fileId;
    double size = -1;
    std::string note;  // UTF-8, for Kind::Note; may quote the export, so pages escape it
    // Markdown and Output: the text to write instead of `text`, when it was
    // changed (citation markers replaced by their sources' numbers, each
    // between MessageCitations::kOpen and kClose).
    std::optional<std::string> rewritten;
    // Markdown: the sources first cited in this block, numbered from
    // `firstSource` on; Results: the results.
    std::vector<Source> sources;
    int firstSource = 1;
    JsonValue title;
    JsonValue url;
    std::vector<Thought> thoughts;
};

// The text a block writes: `rewritten` when set, else `text`'s.
std::string BlockText(const ContentBlock& block);
// A Code block's language: the one it gives, else the one its tool implies.
std::string BlockLanguage(const ContentBlock& block);

// What a message shows, by its treatment (message_treatment.h) and content
// kind: plain and multimodal text with its citations, code and its output
// with the pictures the code drew, quotes and search results, reasoning,
// the user's context, and for any other kind its string members or a note
// naming it; then the files it carries, but for a picture its parts show
// already. Blocks without visible text are left out, so a message with
// nothing to show (or one left out) gives none.
std::vector<ContentBlock> MessageContent(JsonValue message);

// The id of the file a picture pointer names ("file-service://file-ABC",
// "sediment://file_00ab"): what follows "://", or the whole text.
std::string PointerFileId(std::string_view pointer);

// Whether the export marks the message hidden from the conversation.
bool IsHiddenMessage(JsonValue message);

}  // namespace pd

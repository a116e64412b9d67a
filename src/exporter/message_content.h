#pragma once

#include "json/json_document.h"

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
    };
    Kind kind = Kind::Markdown;
    JsonValue text;
    JsonValue language;
    double width = 0;
    double height = 0;
    JsonValue fileId;
    double size = -1;
    std::string note;  // UTF-8, for Kind::Note; may quote the export, so pages escape it
};

// What a message shows, by its content kind: plain and multimodal text, code
// and its output, quotes and browsing results, reasoning, the user's
// context, and for any other kind its string members or a note naming it;
// then the files it carries, but for a picture its parts show already.
// Blocks without visible text are left out, so a message with nothing to
// show gives none.
std::vector<ContentBlock> MessageContent(JsonValue message);

// The id of the file a picture pointer names ("file-service://file-ABC",
// "sediment://file_00ab"): what follows "://", or the whole text.
std::string PointerFileId(std::string_view pointer);

// Whether the export marks the message hidden from the conversation.
bool IsHiddenMessage(JsonValue message);

}  // namespace pd

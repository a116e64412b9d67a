/*
 * Turns one conversation into a page by calling a PageFormat in a fixed order: begin, a notice
 * when the outline has no mapping, the current messages, the other branches under numbered
 * headings, then end. The format appends to the stream's text, which is offered for flushing after
 * a block or a message, so a long page need not be held as one string. Which messages are shown,
 * and in what order, comes ready from the outline.
 */
#include "exporter/page_writer.h"

#include "exporter/message_treatment.h"
#include "json/json_fields.h"
#include "records/conversation_data.h"

namespace pd {

namespace {

MessageHeading HeadingOf(const OutlineMessage& shown) {
    MessageHeading heading;
    heading.number = shown.number;
    const JsonValue author = JsonGetObject(shown.message, "author");
    heading.role = JsonGetString(author, "role");
    if (heading.role == u"tool") heading.toolName = ShownToolName(JsonGetString(author, "name"));
    heading.createTime = JsonGetNumber(shown.message, "create_time");
    return heading;
}

void WriteMessage(const OutlineMessage& shown, bool inBranch, PageFormat& format, PageStream& stream,
                  const FilePlacer& placeFile) {
    // This reference is used again after flushIfFull, so a flush has to leave the same string in
    // use.
    std::string& out = stream.text();
    format.messageHeading(out, HeadingOf(shown), inBranch);
    for (const ContentBlock& block : shown.blocks) {
        const bool hasFile = block.kind == ContentBlock::Kind::Image || block.kind == ContentBlock::Kind::Attachment;
        // Calling an empty std::function throws, so placeFile is tested first; without it, or for
        // other kinds of block, the format gets a default FilePlace.
        format.block(out, block, hasFile && placeFile ? placeFile(block) : FilePlace());
        stream.flushIfFull();
    }
    format.endMessage(out);
    stream.flushIfFull();
}

}  // namespace

void WritePage(JsonValue conversation, const PageOutline& outline, PageFormat& format, PageStream& stream,
               const FilePlacer& placeFile, const PageLinks& links, const std::string& record) {
    PageHeader header;
    header.title = JsonGetString(conversation, "title");
    header.id = ReadConversationId(conversation);
    header.createTime = JsonGetNumber(conversation, "create_time");
    header.updateTime = JsonGetNumber(conversation, "update_time");
    header.links = links;
    header.record = record;
    format.begin(stream.text(), header);
    if (!outline.hasMapping) format.noMapping(stream.text());
    for (const OutlineMessage& shown : outline.current) WriteMessage(shown, false, format, stream, placeFile);
    int number = 0;
    for (const OutlineBranch& branch : outline.others) {
        ++number;
        format.branchHeading(stream.text(), number, branch.follows, number == 1);
        for (const OutlineMessage& shown : branch.messages) WriteMessage(shown, true, format, stream, placeFile);
    }
    format.end(stream.text());
    // Hands on whatever the last flushIfFull left behind, which for a short page may be all of it.
    stream.flush();
}

}  // namespace pd

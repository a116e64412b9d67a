#pragma once

#include "exporter/message_content.h"

#include <QString>

#include <optional>
#include <string>

namespace pd {

// A page another page links to: its title as stored and its file's name.
struct PageLink {
    QString title;
    QString fileName;
};

// The links from a page to the index and to the pages before and after it
// in the index's order; none when no index is written.
struct PageLinks {
    QString index;  // the index's file name; empty: no links
    std::optional<PageLink> previous;
    std::optional<PageLink> next;
};

// What a page says about its conversation before the messages.
struct PageHeader {
    QString title;  // as stored
    QString id;
    double createTime = 0;
    double updateTime = 0;
    PageLinks links;
    std::string record;  // PageRecordText, for a page in a folder; empty: none
};

// What a page says above one message.
struct MessageHeading {
    int number = 0;
    QString role;
    QString toolName;  // the author's name, for a tool message
    double createTime = 0;
};

// Where the file of a picture or an attachment went: its link relative to
// the page, and whether its bytes are a picture. A page written to standard
// output has no folder for files: `copied` is false, `link` the file's name
// in the export.
struct PlacedFile {
    std::string link;
    bool picture = false;
    bool copied = true;
};
// None when the export does not hold the file.
using FilePlace = std::optional<PlacedFile>;

// One way of writing pages (Markdown, HTML). Each call appends to `out`.
class PageFormat {
public:
    virtual ~PageFormat() = default;
    virtual std::string extension() const = 0;
    virtual void begin(std::string& out, const PageHeader& header) = 0;
    virtual void messageHeading(std::string& out, const MessageHeading& heading, bool inBranch) = 0;
    virtual void block(std::string& out, const ContentBlock& block, const FilePlace& file) = 0;
    virtual void endMessage(std::string& out) = 0;
    // `number` counts the other branches from 1; `follows` is the number of
    // the message the branch follows, 0 for the start of the conversation.
    virtual void branchHeading(std::string& out, int number, int follows, bool first) = 0;
    virtual void noMapping(std::string& out) = 0;
    virtual void end(std::string& out) = 0;

    // The index page: one entry per conversation, newest first; one that
    // the export at hand does not hold (not `held`) is marked.
    virtual void beginIndex(std::string& out, int count) = 0;
    virtual void indexEntry(std::string& out, double createTime, const QString& title, int messages,
                            const QString& fileName, bool held) = 0;
    virtual void endIndex(std::string& out) = 0;
};

}  // namespace pd

#pragma once

#include "exporter/page_format.h"

namespace pd {

// Pages as Markdown: a front matter block, the title as a heading, then each
// message under a heading with its number, role and time. Message text is
// written as typed but made safe (AppendMessageMarkdown); every other text
// of the export is escaped.
class MarkdownFormat : public PageFormat {
public:
    std::string extension() const override { return ".md"; }
    void begin(std::string& out, const PageHeader& header) override;
    void messageHeading(std::string& out, const MessageHeading& heading, bool inBranch) override;
    void block(std::string& out, const ContentBlock& block, const FilePlace& file) override;
    void endMessage(std::string& out) override;
    void branchHeading(std::string& out, int number, int follows, bool first) override;
    void noMapping(std::string& out) override;
    void end(std::string& out) override;
    void beginIndex(std::string& out, int count) override;
    void indexEntry(std::string& out, double createTime, const QString& title, int messages, const QString& fileName,
                    bool held) override;
    void endIndex(std::string& out) override;

private:
    int headingLevel_ = 2;  // of the message being written
    std::string text_;      // a block's text, its room kept from block to block
    int message_ = 0;       // the number of the message being written
};

}  // namespace pd

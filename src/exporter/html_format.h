#pragma once

#include "exporter/page_format.h"

#include <optional>
#include <string>

namespace pd {

// Pages as self-contained HTML: one file with its style inline (light and
// dark), no script and nothing loaded from elsewhere; message text rendered
// from Markdown in safe mode, every other text of the export escaped.
class HtmlFormat : public PageFormat {
public:
    std::string extension() const override { return ".html"; }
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
    std::string text_;      // a block's text and its Markdown made safe, their room kept
    std::string markdown_;
    std::string nav_;                   // the page's links, written at its top and its end
    std::optional<std::string> month_;  // the index's month being listed ("2025-06"; "" for no time)
};

}  // namespace pd

#pragma once

#include <QStringView>

#include <cstdio>
#include <string>
#include <string_view>

namespace pd::cli {

// Standard output as UTF-8 lines, gathered in one buffer and written in big
// blocks: a listing of many thousands of entries costs a few writes.
class Utf8Output {
public:
    explicit Utf8Output(std::FILE* stream);
    ~Utf8Output();
    Utf8Output(const Utf8Output&) = delete;
    Utf8Output& operator=(const Utf8Output&) = delete;

    // Writes `text` as pane lines: every CR LF, lone CR and lone LF starts a
    // new line, and the last line is ended too. A surrogate without its
    // partner is written as U+FFFD.
    void writeLines(QStringView text);
    // Writes bytes as they are.
    void writeRaw(std::string_view bytes);
    void flush();

private:
    void append(QStringView text);
    void flushIfFull();

    std::FILE* stream_;
    std::string buffer_;
};

// `text` as UTF-8, a lone surrogate as U+FFFD, line breaks kept as they are.
std::string ToUtf8(QStringView text);

}  // namespace pd::cli

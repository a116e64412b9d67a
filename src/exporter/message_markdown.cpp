#include "exporter/message_markdown.h"

#include "exporter/markdown_syntax.h"
#include "exporter/markdown_text.h"
#include "exporter/visible_controls.h"
#include "text/simd_bytes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace pd {

namespace {

using namespace markdown;
// A backtick run longer than this is never a code span's: it is escaped.
constexpr Size kLongestCodeRun = 32;

// Told sixteen bytes at a time: a block with a byte below 0x20, a DEL or a
// 0xC2 (which leads a C1 control) is looked at byte by byte. Line breaks
// and tabs stop there too, and pass.
bool HasControls(std::string_view text) {
    using simd::Native16;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    auto exact = [&](Size from, Size end) {
        for (Size i = from; i < end; ++i)
            if (StartsControl(p[i], i + 1 < text.size() ? p[i + 1] : 0)) return true;
        return false;
    };
    Size i = 0;
    for (; i + Native16::kWidth <= text.size(); i += Native16::kWidth) {
        const unsigned char* b = p + i;
        unsigned found = Native16::stringStops(b) | Native16::equal(b, 0x7F) | Native16::equal(b, 0xC2);
        while (found != 0) {
            const Size at = i + simd::FirstFound(found);
            if (exact(at, at + 1)) return true;
            found &= found - 1;
        }
    }
    return exact(i, text.size());
}

// The bytes inline text stops at: what may start markup, and a line break.
using ByteSet = std::array<bool, 256>;
const ByteSet& SpecialBytes(bool forRenderer) {
    static const auto make = [](bool tex) {
        ByteSet set{};
        for (const char c : std::string_view("\n\\`<&]!{\"")) set[static_cast<unsigned char>(c)] = true;
        if (tex) set['$'] = true;
        // Controls, and the lead byte of a C1 control: MessageWriter stops
        // at the first (controls_).
        for (unsigned c = 0; c < 0x20; ++c) set[c] = true;
        set[0x7F] = true;
        set[0xC2] = true;
        return set;
    };
    static const ByteSet markdown = make(false);
    static const ByteSet renderer = make(true);
    return forRenderer ? renderer : markdown;
}

// The first byte from `at` that `set` holds, or the text's end: sixteen
// bytes at a time while they last.
Size NextSpecial(std::string_view text, Size at, const ByteSet& set, bool tex) {
    using simd::Native16;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (; at + Native16::kWidth <= text.size(); at += Native16::kWidth) {
        const unsigned char* b = p + at;
        // A quote, a backslash or a control, then the others.
        unsigned found = Native16::stringStops(b) | Native16::equal(b, 0x7F) | Native16::equal(b, 0xC2) |
                         Native16::equal(b, '`') | Native16::equal(b, '<') | Native16::equal(b, '&') |
                         Native16::equal(b, ']') | Native16::equal(b, '!') | Native16::equal(b, '{');
        if (tex) found |= Native16::equal(b, '$');
        if (found != 0) return at + simd::FirstFound(found);
    }
    while (at < text.size() && !set[p[at]]) ++at;
    return at;
}

class MessageWriter {
public:
    MessageWriter(std::string& out, std::string_view text, const MessageMarkdownOptions& options)
        : out_(out), s_(text), options_(options), special_(SpecialBytes(options.forRenderer)) {
        findTables();
    }

    // False when the text holds a control character: it is to be written
    // again once they are made visible (AppendMessageMarkdown).
    bool write() {
        while (pos_ < s_.size() && !controls_) line();
        if (controls_) return false;
        if (fence_) {
            out_.append(fence_->written, '`');
            out_ += '\n';
        }
        return true;
    }

private:
    struct OpenFence {
        char c;  // as the message opened it, for the line that closes it
        Size length;
        int indent;
        Size written;  // the backticks of the fence as written
    };

    // How many backticks the fence opened on the line before `from` is
    // written with: one more than any line of backticks alone in it. A
    // fence of tildes becomes one of backticks too, since a renderer with
    // definition lists takes a line starting with "~" for a definition.
    Size writtenFence(Size from, const FenceOpening& opening, int indent) const {
        if (opening.c == '`') return opening.length;
        Size longest = 0;
        for (Size at = from; at < s_.size();) {
            const Size end = lineEnd(at);
            const std::string_view content = StripIndent(s_.substr(at, end - at), indent);
            if (ClosesFence(content, opening.c, opening.length)) break;
            const Indent in = MeasureIndent(content);
            const Size run = RunOf(content, in.bytes, '`');
            if (run > 0 && IsBlank(content.substr(in.bytes + run))) longest = std::max(longest, run);
            at = end + 1;
        }
        return std::max<Size>(3, longest + 1);
    }

    Size lineEnd(Size from) const {
        const Size end = s_.find('\n', from);
        return end == kNone ? s_.size() : end;
    }

    // Ends the line that ends at `end`.
    void finishLine(Size end) {
        if (end < s_.size()) {
            out_ += '\n';
            pos_ = end + 1;
        } else {
            out_ += '\n';
            pos_ = s_.size();
        }
    }

    // The blocks (runs of lines between blank lines) that hold a table's
    // delimiter row, and whether any line has a table by position.
    // A table runs from its header line, the line above its delimiter
    // row, to the next blank line. Only lines with a "-" can say so: they
    // are found a memchr at a time.
    void findTables() {
        const Size n = s_.size();
        for (Size at = 0; (at = s_.find('-', at)) != kNone;) {
            const Size start = lineStart(at);
            const Size end = lineEnd(at);
            const int kind = TableLineKind(s_.substr(start, end - start));
            if (kind == 2) positionalTables_ = true;
            if (kind == 1 && (tableBlocks_.empty() || tableBlocks_.back().second < start)) {
                Size header = start;
                if (start > 0) {
                    const Size above = lineStart(start - 1);
                    if (!IsBlank(s_.substr(above, start - 1 - above))) header = above;
                }
                Size blockEnd = end;
                while (blockEnd < n) {
                    const Size next = lineEnd(blockEnd + 1);
                    if (IsBlank(s_.substr(blockEnd + 1, next - blockEnd - 1))) break;
                    blockEnd = next;
                }
                tableBlocks_.push_back({header, blockEnd});
            }
            at = end;
        }
    }

    Size lineStart(Size at) const {
        const Size newline = at == 0 ? kNone : s_.rfind('\n', at - 1);
        return newline == kNone ? 0 : newline + 1;
    }

    bool inTable(Size at) {
        while (nextTable_ < tableBlocks_.size() && tableBlocks_[nextTable_].second < at) ++nextTable_;
        return nextTable_ < tableBlocks_.size() && tableBlocks_[nextTable_].first <= at;
    }

    bool endsWithBlankLine() const {
        return out_.empty() || (out_.size() >= 2 && out_[out_.size() - 1] == '\n' && out_[out_.size() - 2] == '\n');
    }

    void line() {
        // Most lines start with a character that starts no block of its
        // own (a letter, a character past ASCII): text that can only go on
        // or start a paragraph.
        if (!fence_ && pos_ < s_.size() && StartsOnlyText(s_[pos_])) {
            if (afterBlank_) listContent_ = 0;
            afterBlank_ = false;
            if (!paragraph_) {
                paragraph_ = true;
                paragraphPlain_ = listContent_ == 0 && !inTable(pos_);
                paragraphOut_ = out_.size();
            }
            finishLine(inlineText(pos_, false));
            return;
        }
        const Size end = lineEnd(pos_);
        const std::string_view line = s_.substr(pos_, end - pos_);
        if (fence_) {
            fenceLine(line);
            finishLine(end);
            return;
        }
        if (IsBlank(line)) {
            out_ += line;
            paragraph_ = false;
            afterBlank_ = true;
            finishLine(end);
            return;
        }
        const Indent in = MeasureIndent(line);
        const std::string_view rest = line.substr(in.bytes);
        const bool table = inTable(pos_);
        const Size marker = ListMarkerEnd(rest);
        if (afterBlank_ && in.columns == 0 && marker == 0) listContent_ = 0;
        afterBlank_ = false;

        if (in.columns <= listContent_ + 3) {
            if (const std::optional<FenceOpening> opening = OpensFence(rest)) {
                if (!endsWithBlankLine()) out_ += '\n';
                const Size written = writtenFence(end + 1, *opening, in.columns);
                out_.append(written, '`');
                out_ += FenceInfo(opening->info);
                fence_ = OpenFence{opening->c, opening->length, in.columns, written};
                paragraph_ = false;
                finishLine(end);
                return;
            }
        }
        if (headingLine(line)) {
            paragraph_ = false;
            pos_ = inlineText(pos_ + headingTextStart_, true);
            finishLine(pos_ < s_.size() ? pos_ : s_.size());
            return;
        }
        if (const char underline = SetextUnderline(rest);
            underline && in.columns <= listContent_ + 3 && (paragraph_ || table)) {
            setextLine(line, in, underline, table);
            finishLine(end);
            return;
        }
        if (in.columns <= 3 && IsThematicBreak(rest)) {
            out_ += line;
            paragraph_ = false;
            finishLine(end);
            return;
        }
        if (marker != 0 || (!rest.empty() && rest[0] == '>')) {
            if (marker != 0) listContent_ = in.columns + static_cast<int>(std::max<Size>(marker, 2));
            paragraph_ = true;
            paragraphPlain_ = false;
            paragraphOut_ = out_.size();
        } else if (!paragraph_ && (in.columns <= listContent_ + 3)) {
            paragraph_ = true;
            paragraphPlain_ = in.columns <= 3 && listContent_ == 0 && !table;
            paragraphOut_ = out_.size();
        }
        out_.append(line.substr(0, in.bytes));
        Size at = pos_ + in.bytes;
        // A fenced div of a renderer that has them: left as text.
        if (rest.starts_with(":::")) {
            out_ += '\\';
        }
        at = inlineText(at, false);
        finishLine(at);
    }

    // A line of an open fence: its indentation up to the fence's taken off,
    // as a renderer does, so the block can start at the line's start.
    void fenceLine(std::string_view line) {
        const std::string_view content = StripIndent(line, fence_->indent);
        if (ClosesFence(content, fence_->c, fence_->length)) {
            out_.append(fence_->written, '`');
            fence_.reset();
            afterBlank_ = true;
            return;
        }
        if (HasControls(content)) controls_ = true;
        out_ += content;
    }

    // An ATX heading, also inside quotes and list items: its marks and the
    // level moved down, written to out_. Sets headingTextStart_ to where its
    // text starts in `line`.
    bool headingLine(std::string_view line) {
        Size i = 0;
        for (;;) {
            const Size spaces = std::min<Size>(MeasureIndent(line.substr(i)).bytes, 3);
            const std::string_view rest = line.substr(i + spaces);
            if (!rest.empty() && rest[0] == '>') {
                i += spaces + 1;
                continue;
            }
            if (const Size marker = ListMarkerEnd(rest); marker != 0 && marker < rest.size()) {
                i += spaces + marker;
                continue;
            }
            const int level = AtxLevel(rest);
            if (level == 0) return false;
            out_.append(line.substr(0, i + spaces));
            out_.append(static_cast<Size>(std::min(6, level + options_.headingShift)), '#');
            headingTextStart_ = i + spaces + static_cast<Size>(level);
            return true;
        }
    }

    // An underline under a paragraph: a paragraph of plain lines becomes
    // an ATX heading of the moved level.
    void setextLine(std::string_view line, const Indent& in, char underline, bool table) {
        if (paragraph_ && paragraphPlain_ && !table) {
            std::string text;
            Size at = paragraphOut_;
            while (at < out_.size()) {
                Size end = out_.find('\n', at);
                if (end == kNone) end = out_.size();
                std::string_view part(out_.data() + at, end - at);
                while (!part.empty() && IsSpaceOrTab(part.front())) part.remove_prefix(1);
                while (!part.empty() && IsSpaceOrTab(part.back())) part.remove_suffix(1);
                if (!part.empty()) {
                    if (!text.empty()) text += ' ';
                    // An attribute block a renderer would give the heading.
                    for (Size i = 0; i < part.size(); ++i) {
                        if (part[i] == '{' && (i == 0 || part[i - 1] != '\\')) text += '\\';
                        text += part[i];
                    }
                }
                at = end + 1;
            }
            out_.resize(paragraphOut_);
            out_.append(static_cast<Size>(std::min(6, (underline == '=' ? 1 : 2) + options_.headingShift)), '#');
            out_ += ' ';
            out_ += text;
            paragraph_ = false;
            return;
        }
        // Inside a list item's text it would make a heading there: left as
        // text. Anywhere else (under a quote or a table, or before a list
        // item's indent) it makes none, and stays as it is.
        out_.append(line.substr(0, in.bytes));
        if (paragraph_ && !table && listContent_ > 0 && in.columns >= listContent_) out_ += '\\';
        out_.append(line.substr(in.bytes));
    }

    // Inline text from `at` to the line's end (or past it, when a code span,
    // a link's destination or a TeX span goes on): gives where it stopped,
    // at a line break or the text's end.
    Size inlineText(Size at, bool heading) {
        const Size n = s_.size();
        urlCheckedTo_ = at;
        urlRun_ = false;
        while (at < n) {
            const Size run = NextSpecial(s_, at, special_, options_.forRenderer);
            out_.append(s_.data() + at, run - at);
            at = run;
            if (at >= n) break;
            const char c = s_[at];
            switch (c) {
                case '\n':
                    return at;
                case '\\':
                    if (options_.forRenderer && at + 1 < n && (s_[at + 1] == '(' || s_[at + 1] == '[')) {
                        const Size end = findAfter(at + 2, s_[at + 1] == '(' ? "\\)" : "\\]", heading);
                        if (end != kNone) {
                            appendTex(at, end);
                            at = end;
                            break;
                        }
                    }
                    if (at + 1 < n && IsPunct(s_[at + 1])) {
                        out_.append(s_.data() + at, 2);
                        at += 2;
                    } else {
                        out_ += '\\';
                        ++at;
                    }
                    break;
                case '$':
                    if (at + 1 < n && s_[at + 1] == '$') {
                        const Size end = findAfter(at + 2, "$$", heading);
                        if (end != kNone) {
                            appendTex(at, end);
                            at = end;
                            break;
                        }
                    }
                    out_ += '$';
                    ++at;
                    break;
                case '`':
                    if (inUrlRun(at)) {
                        if (const Size after = explicitAddress(at); after != kNone) {
                            at = after;
                            break;
                        }
                        const Size length = RunOf(s_, at, '`');
                        for (Size i = 0; i < length; ++i) out_ += "\\`";
                        at += length;
                    } else {
                        at = codeSpan(at, heading);
                    }
                    break;
                case '<':
                    at = angle(at);
                    break;
                case '&':
                    if (StartsCharacterReference(s_.substr(at))) out_ += '\\';
                    out_ += '&';
                    ++at;
                    break;
                case ']':
                    at = closingBracket(at);
                    break;
                case '!':
                    out_ += '!';
                    ++at;
                    // A picture would load from wherever it names: left as text
                    // (the renderer makes it a link itself).
                    if (at < n && s_[at] == '[' && !options_.forRenderer) {
                        out_ += "\\[";
                        ++at;
                    }
                    break;
                case '{':
                    if (heading || (!out_.empty() && (out_.back() == ']' || out_.back() == ')' || out_.back() == '`')))
                        out_ += '\\';
                    out_ += '{';
                    ++at;
                    break;
                default:
                    if (StartsControl(static_cast<unsigned char>(c),
                                      at + 1 < n ? static_cast<unsigned char>(s_[at + 1]) : 0)) {
                        controls_ = true;
                        return n;
                    }
                    out_ += c;
                    ++at;
                    break;
            }
        }
        return at;
    }

    // Whether the line at `at` may start a block of its own, so that a span
    // does not run on into it.
    bool mayStartBlock(Size at) const {
        const std::string_view line = s_.substr(at, lineEnd(at) - at);
        if (IsBlank(line)) return true;
        const std::string_view rest = line.substr(MeasureIndent(line).bytes);
        const char c = rest[0];
        return c == '#' || c == '>' || c == '|' || ListMarkerEnd(rest) != 0 || OpensFence(rest) ||
               SetextUnderline(rest) || IsThematicBreak(rest) || inTableConst(at);
    }

    bool inTableConst(Size at) const {
        for (Size i = nextTable_; i < tableBlocks_.size(); ++i) {
            if (tableBlocks_[i].first > at) return false;
            if (tableBlocks_[i].second >= at) return true;
        }
        return false;
    }

    // Where `closer` ends, searched from `from` on this line or, outside
    // headings, on the lines that go on with its paragraph; kNone when not
    // there. A search that failed is remembered up to where it ended.
    Size findAfter(Size from, std::string_view closer, bool heading) {
        Size& failedUntil = noTexBefore_[closer == "$$" ? 0 : closer[1] == ')' ? 1 : 2];
        if (failedUntil > from) return kNone;
        Size at = from;
        for (; at < s_.size(); ++at) {
            if (s_[at] == '\n') {
                if (heading || mayStartBlock(at + 1)) break;
                continue;
            }
            if (s_.compare(at, closer.size(), closer) == 0) return at + closer.size();
            if (s_[at] == '\\' && at + 1 < s_.size() && s_[at + 1] != '\n') ++at;
        }
        failedUntil = at;
        return kNone;
    }

    // A TeX span, every ASCII punctuation character escaped, so the renderer
    // gives it back as typed.
    void appendTex(Size from, Size end) {
        for (Size i = from; i < end; ++i) {
            noteControl(i);
            if (IsPunct(s_[i])) out_ += '\\';
            out_ += s_[i];
        }
    }

    void noteControl(Size i) {
        if (StartsControl(static_cast<unsigned char>(s_[i]),
                          i + 1 < s_.size() ? static_cast<unsigned char>(s_[i + 1]) : 0))
            controls_ = true;
    }

    // A run of backticks at `at`: with the next run of as many on this line
    // or the lines that go on with the paragraph, a code span, written on
    // one line; alone, escaped backticks. In a table a span may not hold a
    // cell's bar, and where a table goes by position (so its columns can
    // cut a span) there is none.
    Size codeSpan(Size at, bool heading) {
        const Size length = RunOf(s_, at, '`');
        const Size open = at + length;
        const bool table = inTable(at);
        Size close = kNone;
        if (length <= kLongestCodeRun && !positionalTables_) close = findRun(open, length, heading || table);
        if (close != kNone && table && s_.substr(open, close - open).find('|') != std::string_view::npos) close = kNone;
        if (close == kNone) {
            for (Size i = 0; i < length; ++i) out_ += "\\`";
            return open;
        }
        out_.append(length, '`');
        for (Size i = open; i < close; ++i) {
            if (s_[i] != '\n') {
                noteControl(i);
                out_ += s_[i];
                continue;
            }
            out_ += ' ';
            while (i + 1 < close && IsSpaceOrTab(s_[i + 1])) ++i;
        }
        out_.append(length, '`');
        return close + length;
    }

    // The next run of exactly `length` backticks from `from`. A search that
    // failed is remembered up to where it ended, so many lone backticks cost
    // one search each of their lengths.
    Size findRun(Size from, Size length, bool oneLine) {
        if (noRunBefore_[length] > from) return kNone;
        Size at = from;
        while (at < s_.size()) {
            const char c = s_[at];
            if (c == '`') {
                const Size run = RunOf(s_, at, '`');
                if (run == length) return at;
                at += run;
                continue;
            }
            if (c == '\n' && (oneLine || mayStartBlock(at + 1))) break;
            ++at;
        }
        noRunBefore_[length] = at;
        return kNone;
    }

    // Whether the run of text without spaces that `at` is in holds a bare
    // address ("://", "www."), which a renderer's extension makes a link of
    // up to the next space or "<", taking in backslashes and backticks: in
    // it, no code span starts and "<" is written as a reference. Told by
    // walking back to the run's start, or to where the last call looked.
    bool inUrlRun(Size at) {
        Size start = at;
        while (start > urlCheckedTo_ && !IsSpaceOrNewline(s_[start - 1])) --start;
        bool url = start == urlCheckedTo_ && urlRun_;
        // An address's mark may begin up to three bytes before `start`.
        for (Size i = start >= 3 ? start - 3 : 0; !url && i < at; ++i) url = AddressMarkAt(i);
        urlRun_ = url;
        urlCheckedTo_ = at;
        return url;
    }

    bool AddressMarkAt(Size i) const {
        if (s_[i] == ':') return s_.compare(i, 3, "://") == 0;
        return (s_[i] == 'w' || s_[i] == 'W') && i + 3 < s_.size() && Lower(s_[i + 1]) == 'w' &&
               Lower(s_[i + 2]) == 'w' && s_[i + 3] == '.';
    }

    // "<": kept for an autolink to http, https or mailto and, for the
    // renderer, a <br> tag; escaped when it could start a tag.
    Size angle(Size at) {
        const Size n = s_.size();
        if (const Size end = autolinkEnd(at); end != kNone) {
            for (Size i = at; i < end; ++i) noteControl(i);
            out_.append(s_.data() + at, end - at);
            return end;
        }
        if (options_.forRenderer) {
            for (const std::string_view tag : {"<br>", "<br/>", "<br />"}) {
                bool same = at + tag.size() <= n;
                for (Size i = 0; same && i < tag.size(); ++i) same = Lower(s_[at + i]) == tag[i];
                if (same) {
                    out_.append(s_.data() + at, tag.size());
                    return at + tag.size();
                }
            }
        }
        if (at + 1 < n && (IsLetter(s_[at + 1]) || s_[at + 1] == '/' || s_[at + 1] == '!' || s_[at + 1] == '?')) {
            // A bare address before it would take the escape into the link.
            // One to http or https is ended where a renderer ends it; any
            // other leaves the "<" to start a tag: there, a reference.
            if (inUrlRun(at) && explicitAddress(at) == kNone) {
                out_ += "&lt;";
            } else {
                out_ += "\\<";
            }
        } else {
            out_ += '<';
        }
        return at + 1;
    }

    // A bare address to http or https whose run of text reaches `at`, a
    // backtick in it or a "<" that could start a tag after it: both would
    // be escaped, and a renderer's extension would take the escape into the
    // link. Written instead as an explicit link "<…>", ended where the
    // extension ends the bare one (before a space or "<", trailing
    // punctuation and an unmatched ")" left out), which renderers without
    // bare addresses link too. Gives where writing goes on: after the link
    // for a backtick in it, `at` for a "<" after it (the link now closed
    // before it); kNone, and nothing written, when the extension would make
    // no such link, when the run's first address is another (www., ftp://)
    // or follows a "]" (a link's destination, perhaps), or when the address
    // holds what renderers read otherwise in a link (a character reference,
    // ">", controls).
    Size explicitAddress(Size at) {
        // The run's start, walked back only to where the last call looked.
        Size start = at;
        while (start > explicitCheckedTo_ && !IsSpaceOrNewline(s_[start - 1])) --start;
        if (start == explicitCheckedTo_ && start > 0) start = explicitRunStart_;
        explicitCheckedTo_ = at;
        explicitRunStart_ = start;
        // A run is written as it goes on once a call in it has found no link
        // to make: it holds the same address, or the link made before.
        if (start == noExplicitRun_) return kNone;
        const Size after = explicitAddressIn(start, at);
        if (after == kNone) noExplicitRun_ = start;
        return after;
    }

    Size explicitAddressIn(Size start, Size at) {
        Size mark = start;
        while (mark < at && !AddressMarkAt(mark)) ++mark;
        if (mark >= at || s_[mark] != ':') return kNone;
        Size scheme = mark;
        while (scheme > start && IsLetter(s_[scheme - 1])) --scheme;
        // After a bracket it may be a link's destination, written as such.
        if (s_.substr(start, scheme - start).find(']') != kNone) return kNone;
        std::string name;
        for (Size i = scheme; i < mark; ++i) name += Lower(s_[i]);
        if (name != "http" && name != "https") return kNone;
        Size runEnd = at;
        while (runEnd < s_.size() && !IsSpaceOrNewline(s_[runEnd]) && s_[runEnd] != '<') ++runEnd;
        const Size end = scheme + BareAddressEnd(s_.substr(scheme, runEnd - scheme));
        const Size host = mark + 3;
        if (end <= host || (s_[at] == '`' && at >= end) || !RendererLinksHost(s_.substr(host, runEnd - host)))
            return kNone;
        for (Size i = scheme; i < end; ++i) {
            const auto c = static_cast<unsigned char>(s_[i]);
            if ((c == '&' && StartsCharacterReference(s_.substr(i))) || c == '>' ||
                StartsControl(c, i + 1 < s_.size() ? static_cast<unsigned char>(s_[i + 1]) : 0))
                return kNone;
        }
        // Where the address's text written so far starts, and where its end
        // went: as typed, but for backticks written escaped.
        Size from = out_.size();
        Size endAt = out_.size();
        for (Size i = at; i > scheme;) {
            --i;
            if (from == 0 || out_[from - 1] != s_[i]) return kNone;
            --from;
            if (s_[i] == '`') {
                if (from == 0 || out_[from - 1] != '\\') return kNone;
                --from;
            }
            if (i == end) endAt = from;
        }
        if (at < end) {
            out_.insert(from, 1, '<');
            out_.append(s_.data() + at, end - at);
            out_ += '>';
            return end;
        }
        out_.insert(endAt, 1, '>');
        out_.insert(from, 1, '<');
        return at;
    }

    Size autolinkEnd(Size at) const {
        Size i = at + 1;
        std::string scheme;
        while (i < s_.size() && scheme.size() <= 6 && IsLetter(s_[i])) scheme.push_back(Lower(s_[i++]));
        if (i >= s_.size() || s_[i] != ':' || (scheme != "http" && scheme != "https" && scheme != "mailto"))
            return kNone;
        for (++i; i < s_.size(); ++i) {
            const char c = s_[i];
            if (c == '>') return i + 1;
            if (static_cast<unsigned char>(c) <= 0x20 || c == '<') return kNone;
        }
        return kNone;
    }

    // "]": before "(" or ":" comes a link's destination, written so that
    // it holds no markup whether or not a link forms; a destination to a
    // scheme a page may not link to escapes the bracket, so no link forms.
    Size closingBracket(Size at) {
        const Size n = s_.size();
        const char kind = at + 1 < n ? s_[at + 1] : '\0';
        if (kind != '(' && kind != ':') {
            out_ += ']';
            return at + 1;
        }
        Size start = at + 2;
        while (start < n && IsSpaceOrTab(s_[start])) ++start;
        // A destination may stand on the next line. When that line is
        // left to be read as a line of its own, no link may form: the
        // renderer would take the line for the destination.
        bool foreign = false;
        if (start < n && s_[start] == '\n') {
            if (mayStartBlock(start + 1)) {
                foreign = true;
            } else {
                ++start;
                while (start < n && IsSpaceOrTab(s_[start])) ++start;
            }
        }
        const Size end = destinationEnd(start);
        out_ += foreign || HasForeignScheme(s_.substr(start, end - start)) ? "\\]" : "]";
        out_ += kind;
        out_.append(s_.data() + at + 2, start - (at + 2));
        appendInert(start, end);
        Size after = end;
        // A title on the same line.
        Size title = after;
        while (title < n && IsSpaceOrTab(s_[title])) ++title;
        if (title > after && title < n && (s_[title] == '"' || s_[title] == '\'' || s_[title] == '(')) {
            const char closer = s_[title] == '(' ? ')' : s_[title];
            Size i = title + 1;
            while (i < n && s_[i] != closer && s_[i] != '\n')
                i += s_[i] == '\\' && i + 1 < n && s_[i + 1] != '\n' ? Size{2} : Size{1};
            if (i < n && s_[i] == closer) {
                out_.append(s_.data() + after, title - after);
                appendInert(title, i + 1);
                after = i + 1;
            }
        }
        return after;
    }

    Size destinationEnd(Size at) const {
        const Size n = s_.size();
        if (at < n && s_[at] == '<') {
            for (Size i = at + 1; i < n; ++i) {
                if (s_[i] == '\\' && i + 1 < n && s_[i + 1] != '\n') {
                    ++i;
                } else if (s_[i] == '>') {
                    return i + 1;
                } else if (s_[i] == '<' || s_[i] == '\n') {
                    break;
                }
            }
        }
        int depth = 0;
        Size i = at;
        for (; i < n; ++i) {
            const char c = s_[i];
            if (static_cast<unsigned char>(c) <= 0x20) break;
            if (c == '\\' && i + 1 < n && IsPunct(s_[i + 1])) {
                ++i;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (depth == 0) break;
                --depth;
            }
        }
        return i;
    }

    // A destination or a title: backticks, "<" and "&" escaped, so that
    // it reads the same as a link's part or as text.
    void appendInert(Size from, Size end) {
        for (Size i = from; i < end; ++i) {
            const char c = s_[i];
            noteControl(i);
            if (c == '\\' && i + 1 < end && IsPunct(s_[i + 1])) {
                out_.append(s_.data() + i, 2);
                ++i;
                continue;
            }
            if (c == '<') {
                out_ += "&lt;";  // as in a bare address (inUrlRun)
                continue;
            }
            if (c == '`' || c == '&') out_ += '\\';
            out_ += c;
        }
    }

    std::string& out_;
    std::string_view s_;
    MessageMarkdownOptions options_;
    const ByteSet& special_;
    Size pos_ = 0;

    std::optional<OpenFence> fence_;
    bool paragraph_ = false;
    bool paragraphPlain_ = false;
    Size paragraphOut_ = 0;
    bool afterBlank_ = true;
    int listContent_ = 0;
    Size headingTextStart_ = 0;

    std::vector<std::pair<Size, Size>> tableBlocks_;
    Size nextTable_ = 0;
    bool positionalTables_ = false;
    std::array<Size, kLongestCodeRun + 1> noRunBefore_{};
    std::array<Size, 3> noTexBefore_{};
    Size urlCheckedTo_ = 0;
    bool urlRun_ = false;
    Size explicitCheckedTo_ = 0;  // explicitAddress: where the last call looked,
    Size explicitRunStart_ = 0;   // the start of its run,
    Size noExplicitRun_ = kNone;  // and the run whose address is written as it goes
    bool controls_ = false;       // met a control character
};

}  // namespace

void AppendMessageMarkdown(std::string& out, std::string_view text, const MessageMarkdownOptions& options) {
    // Controls go first: a colour code dropped between two backticks joins
    // them into one run, which must be seen as such. So a text found to hold
    // one is written again, its controls made visible first.
    const std::size_t start = out.size();
    if (MessageWriter(out, text, options).write()) return;
    out.resize(start);
    const std::string cleaned = VisibleControls(text);
    MessageWriter(out, cleaned, options).write();
}

}  // namespace pd

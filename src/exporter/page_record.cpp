/*
 * Turns a page's record into one line of key=value fields and reads it back from the first bytes
 * of a page. The writer percent-encodes the free text, so the reader can split at separators
 * without any quoting rules. The reader also returns byte offsets, which let a caller reach the
 * hash digits and the text after the record's line. PageSource condenses the inputs of a page into
 * one number that goes into the record.
 */
#include "exporter/page_record.h"

#include "exporter/body_hash.h"

#include <QByteArray>

#include <charconv>
#include <cstring>

namespace pd {

namespace {

constexpr std::string_view kStart = "parleydeck-page 1 ";
constexpr std::string_view kHashKey = ";body=";

// Letters, digits, "-" and "." stay as they are; the extra list has "_" and "~" encoded too. "a_b;
// c" becomes "a%5Fb%3B%20c", so a title can bring in neither a field separator nor a line break.
std::string Encoded(const QString& text) {
    return text.toUtf8().toPercentEncoding(QByteArray(), QByteArrayLiteral("_~")).toStdString();
}

QString Decoded(std::string_view text) {
    return QString::fromUtf8(
        QByteArray::fromPercentEncoding(QByteArray(text.data(), static_cast<qsizetype>(text.size()))));
}

// Gives the shortest text that reads back as the same double, whatever the locale: 0.5 becomes
// "0.5". PageSource relies on equal times giving equal text.
std::string Number(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<double> ParseNumber(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Takes exactly 16 hex digits, which always fit 64 bits. A line break or other stray character
// among them fails the parse.
std::optional<std::uint64_t> ParseHash(std::string_view text) {
    std::uint64_t value = 0;
    if (text.size() != 16) return std::nullopt;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string PageRecordText(const PageRecord& record) {
    std::string out(kStart);
    out += "id=" + Encoded(record.id);
    out += ";title=" + Encoded(record.title);
    out += ";created=" + Number(record.createTime);
    out += ";updated=" + Number(record.updateTime);
    out += ";nodes=" + std::to_string(record.nodes);
    out += ";messages=" + std::to_string(record.messages);
    out += ";source=" + HashDigits(record.source);
    out += ";copy=";
    out += record.editedCopy ? '1' : '0';
    out += kHashKey;
    out += HashDigits(record.bodyHash);
    return out;
}

std::optional<FoundRecord> FindPageRecord(std::string_view head) {
    const std::size_t start = head.find(kStart);
    if (start == std::string_view::npos) return std::nullopt;
    // The first match is the real key: a ";" inside the id or title was written as "%3B".
    const std::size_t hashKey = head.find(kHashKey, start);
    if (hashKey == std::string_view::npos) return std::nullopt;
    FoundRecord found;
    found.hashOffset = hashKey + kHashKey.size();
    const std::size_t lineEnd = head.find('\n', found.hashOffset);
    if (lineEnd == std::string_view::npos || found.hashOffset + 16 > head.size()) return std::nullopt;
    found.bodyOffset = lineEnd + 1;
    const std::optional<std::uint64_t> hash = ParseHash(head.substr(found.hashOffset, 16));
    if (!hash) return std::nullopt;
    found.record.bodyHash = *hash;
    bool hasId = false;
    std::string_view fields = head.substr(start + kStart.size(), hashKey - start - kStart.size());
    while (!fields.empty()) {
        // The last field has no ";" behind it, so both the end and the step past it are held to
        // the size. For "a=1;b=2" the first round removes 4 characters, the second the remaining
        // 3, and the loop ends.
        const std::size_t end = std::min(fields.find(';'), fields.size());
        const std::string_view field = fields.substr(0, end);
        fields.remove_prefix(std::min(end + 1, fields.size()));
        const std::size_t equals = field.find('=');
        // A field without "=" rejects the whole record, while an unknown key is passed over.
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view key = field.substr(0, equals);
        const std::string_view value = field.substr(equals + 1);
        PageRecord& r = found.record;
        if (key == "id") {
            r.id = Decoded(value);
            hasId = true;
        } else if (key == "title") {
            r.title = Decoded(value);
        } else if (key == "created" || key == "updated") {
            const std::optional<double> time = ParseNumber(value);
            if (!time) return std::nullopt;
            (key == "created" ? r.createTime : r.updateTime) = *time;
        } else if (key == "nodes" || key == "messages") {
            const std::optional<double> count = ParseNumber(value);
            if (!count || *count < 0 || *count > 1e9) return std::nullopt;
            (key == "nodes" ? r.nodes : r.messages) = static_cast<int>(*count);
        } else if (key == "source") {
            const std::optional<std::uint64_t> source = ParseHash(value);
            if (!source) return std::nullopt;
            r.source = *source;
        } else if (key == "copy") {
            r.editedCopy = value == "1";
        }
    }
    // The id must be present, though it may be empty; other absent fields keep their defaults.
    if (!hasId) return std::nullopt;
    return found;
}

std::uint64_t PageSource(std::string_view makeUp, double updateTime, int nodes, const PageLinks& links) {
    BodyHash hash;
    // Each part behind its length, so parts cannot run together.
    auto part = [&](std::string_view text) {
        // "ab" then "c" hashes as "2:ab1:c", "a" then "bc" as "1:a2:bc". The order of the parts
        // counts as well, so changing it changes every value.
        hash.add(std::to_string(text.size()) + ':');
        hash.add(text);
    };
    part(makeUp);
    part(Number(updateTime));
    part(std::to_string(nodes));
    part(links.index.toStdString());
    for (const std::optional<PageLink>* link : {&links.previous, &links.next}) {
        // The mark keeps a lone previous link (1, title, file, 0) apart from the same page as a
        // lone next link (0, 1, title, file).
        part(*link ? "1" : "0");
        if (*link) {
            part((*link)->title.toStdString());
            part((*link)->fileName.toStdString());
        }
    }
    return hash.value();
}

}  // namespace pd

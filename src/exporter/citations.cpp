/*
 * Turns the citation markers in a message's text into source numbers. The first cite() has load()
 * read the message's metadata into four lookup lists; for each marker found, sourcesOf() searches
 * those lists and number() gives each source its place in sources_, which lasts across calls so
 * that all texts of the message share one numbering. The numbers go into the text between kOpen
 * and kClose, and ForEachCitedPiece() later splits that text at them. MayHoldMarkers() is a cheap
 * test on the raw JSON bytes that needs none of this.
 */
#include "exporter/citations.h"

#include "base/failure.h"
#include "exporter/page_text.h"
#include "exporter/source_marks.h"
#include "json/json_fields.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace pd {

namespace {

// Old markers: 【13†source】, 【4:0†file.pdf】. New ones run from U+E200 to
// U+E201 with U+E202 between their parts; U+E203 and U+E204 mark the cited
// words, which stay.
constexpr std::string_view kNewOpen = "\xEE\x88\x80";   // U+E200
constexpr std::string_view kNewClose = "\xEE\x88\x81";  // U+E201
constexpr std::string_view kNewSplit = "\xEE\x88\x82";  // U+E202
// Both limits count bytes from the start of the opening mark to the start of the closing one. Past
// them the opening counts as ordinary text, so a stray one cannot swallow a long passage up to
// some distant closing mark.
constexpr std::size_t kMaxOldMarker = 400;
constexpr std::size_t kMaxNewMarker = 4000;

// U+E200 to U+E21F: the markers' own characters (and the numbers' above).
bool IsMarkerCharacter(std::string_view text, std::size_t i) {
    // A third byte of 0x80 to 0x9F passes the mask. That takes in kOpen (0x90) and kClose (0x91),
    // which is how cite() keeps such characters in its input from being copied out as number
    // marks.
    return i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xEE &&
           static_cast<unsigned char>(text[i + 1]) == 0x88 && (static_cast<unsigned char>(text[i + 2]) & 0xE0) == 0x80;
}

std::string StringMember(JsonValue object, std::string_view name) {
    const JsonValue value = object.member(name);
    return value.isString() ? PageText(value) : std::string();
}

// A source from an object with title and url (and a site, by one of its names).
std::optional<Source> SourceOf(JsonValue object) {
    if (!object.isObject()) return std::nullopt;
    Source source{StringMember(object, "title"), StringMember(object, "url"), StringMember(object, "attribution")};
    if (source.site.empty()) source.site = StringMember(object, "domain");
    if (source.title.empty()) source.title = StringMember(object, "name");
    // A title or an address is enough; a site alone makes no source.
    if (source.title.empty() && source.url.empty()) return std::nullopt;
    return source;
}

void AddSources(std::vector<Source>& out, JsonValue object) {
    // An "items" array stands in for the object itself, even when it is empty: the object's own
    // title and url are then not used.
    const JsonValue items = object.member("items");
    if (items.isArray()) {
        for (const JsonValue item : items.elements())
            if (auto source = SourceOf(item)) out.push_back(*source);
        return;
    }
    if (auto source = SourceOf(object)) out.push_back(*source);
}

// "【13†source】" → 13; -1 when the marker does not start with a number.
long long OldMarkerNumber(std::string_view marker) {
    // The -1 means "no digit yet", and max() turns it into 0 at the first digit: "13" goes -1, 1,
    // 13. No entry of byIndex_ matches a -1 result, as load() keeps only indexes from 0 up.
    long long n = -1;
    for (std::size_t i = kMarkOpen.size(); i < marker.size() && marker[i] >= '0' && marker[i] <= '9'; ++i)
        n = std::max(0LL, n) * 10 + (marker[i] - '0');
    return n > 1000000 ? -1 : n;
}

// Whether `text` at `i` starts an old marker; its length when it does.
std::size_t OldMarkerLength(std::string_view text, std::size_t i) {
    std::size_t j = i + kMarkOpen.size();
    const std::size_t digits = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    // A marker needs a digit right after the opening bracket, and a dagger after the number or the
    // pair of numbers. So "【4:0†file.pdf】" is taken, while "【1】" and "【note】" stay in the text as
    // written.
    if (j == digits) return 0;
    if (j < text.size() && text[j] == ':') {
        ++j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    }
    if (text.substr(j, kMarkDagger.size()) != kMarkDagger) return 0;
    const std::size_t close = text.find(kMarkClose, j);
    if (close == std::string_view::npos || close - i > kMaxOldMarker) return 0;
    // A marker does not run over a line break.
    if (text.substr(j, close - j).find('\n') != std::string_view::npos) return 0;
    return close + kMarkClose.size() - i;
}

// An entity marker ("\ue200entity\ue202[\"kind\",\"Name\",…]\ue201") reads as its name.
std::string EntityName(std::string_view marker) {
    const std::size_t split = marker.find(kNewSplit);
    if (split == std::string_view::npos) return {};
    // The payload lies between the first split character and the closing one, and is a JSON array
    // whose second element is the name: ["city","Paris"] gives "Paris". A payload that does not
    // parse, or whose second element is missing or no string, gives an empty name, and the marker
    // vanishes from the text.
    const std::string_view payload =
        marker.substr(split + kNewSplit.size(), marker.size() - split - kNewSplit.size() - kNewClose.size());
    try {
        const std::unique_ptr<JsonDocument> doc = JsonDocument::fromBytes(payload);
        int i = 0;
        for (const JsonValue element : doc->root().elements())
            if (i++ == 1 && element.isString()) return PageText(element);
    } catch (const Failure&) {
    }
    return {};
}

}  // namespace

bool IsWebUrl(std::string_view url) {
    auto starts = [&](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            const char c = url[i] >= 'A' && url[i] <= 'Z' ? static_cast<char>(url[i] - 'A' + 'a') : url[i];
            if (c != scheme[i]) return false;
        }
        return true;
    };
    return starts("http://") || starts("https://");
}

bool MessageCitations::MayHoldMarkers(JsonValue text) {
    if (!text.isString()) return false;
    // The string's bytes up to where the next value starts, without first
    // finding its closing quote (a pass of its own over every escape): what
    // lies between is punctuation and spaces, which hold no marker byte.
    const char* begin = text.rawBegin();
    // max() gives an empty view, not a huge length, should the scan end lie before the string's
    // start.
    const std::string_view raw(begin, static_cast<std::size_t>(std::max(text.scanEnd() - begin, std::ptrdiff_t{0})));
    // Each search looks for a byte that is rare in text of any language:
    // the last byte of 【 (0x90), the first of U+E200 (0xEE), a backslash.
    for (std::size_t i = raw.find('\x90'); i != std::string_view::npos; i = raw.find('\x90', i + 1))
        if (i >= 2 && raw.substr(i - 2, 3) == kMarkOpen) return true;
    // The two bytes 0xEE 0x88 begin all of U+E200 to U+E23F, so a few characters that are no
    // markers also give true. That costs only a needless cite().
    if (raw.find(kNewOpen.substr(0, 2)) != std::string_view::npos) return true;
    // The same characters written as escapes.
    for (std::size_t i = raw.find('\\'); i != std::string_view::npos; i = raw.find('\\', i + 2)) {
        // The search goes on two bytes after each backslash, so an escaped backslash followed by
        // the plain text "u3010" is not taken for an escape. Finding the "u" first also ensures
        // that i + 2 is not past the end, where substr would throw.
        if (raw.substr(i + 1, 1) != "u") continue;
        const std::string_view hex = raw.substr(i + 2, 3);
        if (hex.size() == 3 && (hex[0] == 'e' || hex[0] == 'E') && hex[1] == '2') return true;
        if (raw.substr(i + 2, 4) == "3010") return true;
    }
    return false;
}

void MessageCitations::load() {
    // Set before anything is read, so a message without metadata is not looked through again at
    // each cite().
    loaded_ = true;
    const JsonValue metadata = message_.member("metadata");
    if (!metadata.isObject()) return;
    for (const JsonValue reference : JsonGetArray(metadata, "content_references").elements()) {
        const JsonValue matched = reference.member("matched_text");
        if (!matched.isString()) continue;
        Reference r{PageText(matched), {}};
        AddSources(r.sources, reference);
        references_.push_back(std::move(r));
    }
    for (const JsonValue citation : JsonGetArray(metadata, "citations").elements()) {
        const double start = JsonGetNumber(citation, "start_ix");
        // Written as a negated range so that NaN is skipped too; the upper limit keeps the value
        // within what the cast can hold. The checks on the indexes below work the same way.
        if (!(start >= 0 && start < 1e12)) continue;
        if (auto source = SourceOf(citation.member("metadata")))
            byOffset_.emplace_back(static_cast<std::size_t>(start), *source);
    }
    for (const JsonValue item : JsonGetArray(JsonGetObject(metadata, "_cite_metadata"), "metadata_list").elements()) {
        const double index = JsonGetNumber(JsonGetObject(item, "extra"), "cited_message_idx");
        if (!(index >= 0 && index < 1e9)) continue;
        if (auto source = SourceOf(item)) byIndex_.emplace_back(static_cast<long long>(index), *source);
    }
    for (const JsonValue group : JsonGetArray(metadata, "search_result_groups").elements()) {
        for (const JsonValue entry : JsonGetArray(group, "entries").elements()) {
            const JsonValue ref = JsonGetObject(entry, "ref_id");
            const double turn = JsonGetNumber(ref, "turn_index");
            const double index = JsonGetNumber(ref, "ref_index");
            const std::string type = StringMember(ref, "ref_type");
            if (!(turn >= 0 && index >= 0 && turn < 1e9 && index < 1e9) || type.empty()) continue;
            auto source = SourceOf(entry);
            if (!source) continue;
            if (source->site.empty()) source->site = StringMember(group, "domain");
            // The key is spelt as a marker names the result: turn 0, type "search" and index 3
            // give "turn0search3".
            byRef_.emplace_back("turn" + std::to_string(static_cast<long long>(turn)) + type +
                                    std::to_string(static_cast<long long>(index)),
                                *source);
        }
    }
}

// The lists are tried from the most exact to the least. A reference with the marker's very text
// settles the matter, even when it has no sources; next come citations that start at this code
// point; only then is the marker itself read, for its number or its result names.
std::vector<Source> MessageCitations::sourcesOf(std::string_view marker, std::size_t codePoint) const {
    std::vector<Source> found;
    for (const Reference& r : references_)
        if (r.marker == marker) return r.sources;
    for (const auto& [start, source] : byOffset_)
        if (start == codePoint) found.push_back(source);
    if (!found.empty()) return found;
    if (marker.starts_with(kMarkOpen)) {
        const long long n = OldMarkerNumber(marker);
        for (const auto& [index, source] : byIndex_)
            if (index == n) found.push_back(source);
        return found;
    }
    // "\ue200cite\ue202turn0search3\ue202turn0news1\ue201": each part after the first names a result.
    std::size_t at = marker.find(kNewSplit);
    while (at != std::string_view::npos) {
        // Starting after the first split skips the word "cite". Each part ends at the next split,
        // and the last one ends before the closing character.
        const std::size_t from = at + kNewSplit.size();
        at = marker.find(kNewSplit, from);
        const std::size_t to = at == std::string_view::npos ? marker.size() - kNewClose.size() : at;
        const std::string_view ref = marker.substr(from, to - from);
        for (const auto& [key, source] : byRef_)
            if (key == ref) found.push_back(source);
    }
    return found;
}

int MessageCitations::number(const Source& source) {
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        const Source& s = sources_[i];
        // Sources with an address are the same when the addresses match, whatever their titles;
        // those without one are compared by title, among themselves only. The first one met is
        // kept, so its title and site are the ones shown.
        if (source.url.empty() ? s.url.empty() && s.title == source.title : s.url == source.url)
            return static_cast<int>(i + 1);
    }
    sources_.push_back(source);
    return static_cast<int>(sources_.size());
}

std::string MessageCitations::cite(std::string_view text) {
    if (!loaded_) load();
    std::string out;
    out.reserve(text.size());
    // Counts the code points of the text as given, not of the output, since byOffset_ holds
    // offsets of that kind. Every path through the loop must advance it along with i, or later
    // markers would miss their citations.
    std::size_t codePoints = 0;
    std::size_t i = 0;
    auto put = [&](const std::vector<Source>& sources) {
        std::vector<int> numbers;
        for (const Source& source : sources) {
            const int n = number(source);
            // Two results with the same address share a number, which one marker shows only once.
            if (std::find(numbers.begin(), numbers.end(), n) != numbers.end()) continue;
            numbers.push_back(n);
            out += kOpen;
            out += std::to_string(n);
            out += kClose;
        }
    };
    auto countCodePoints = [&](std::string_view bytes) {
        for (const char c : bytes)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++codePoints;
    };
    while (i < text.size()) {
        std::size_t length = 0;
        if (text.substr(i, kMarkOpen.size()) == kMarkOpen) {
            length = OldMarkerLength(text, i);
        } else if (text.substr(i, kNewOpen.size()) == kNewOpen) {
            const std::size_t close = text.find(kNewClose, i);
            if (close != std::string_view::npos && close - i <= kMaxNewMarker) length = close + kNewClose.size() - i;
        }
        if (length > 0) {
            const std::string_view marker = text.substr(i, length);
            // Without a split character, find() gives npos and the kind runs on to the marker's
            // end, closing character included, so it cannot equal "entity".
            const std::string_view kind = marker.substr(kNewOpen.size(), marker.find(kNewSplit) - kNewOpen.size());
            if (marker.starts_with(kNewOpen) && kind == "entity") {
                out += EntityName(marker);
            } else {
                put(sourcesOf(marker, codePoints));
            }
            countCodePoints(marker);
            i += length;
            continue;
        }
        // Reached by the marks around cited words and by an opening without its close: only the
        // character itself goes, and the words after it stay.
        if (IsMarkerCharacter(text, i)) {
            ++codePoints;
            i += 3;
            continue;
        }
        // Continuation bytes have the form 10xxxxxx; any other byte starts a code point.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++codePoints;
        out.push_back(text[i++]);
    }
    return out;
}

void ForEachCitedPiece(std::string_view cited, const std::function<void(std::string_view)>& text,
                       const std::function<void(int)>& number) {
    // For "a", the number 2 and "b" the calls are text("a"), number(2), text("b"). Empty pieces
    // are not passed on, so two numbers in a row give two number() calls with no text() between
    // them.
    std::size_t from = 0;
    for (std::size_t open = cited.find(MessageCitations::kOpen); open != std::string_view::npos;
         open = cited.find(MessageCitations::kOpen, from)) {
        const std::size_t digits = open + MessageCitations::kOpen.size();
        const std::size_t close = cited.find(MessageCitations::kClose, digits);
        // An opening without a close ends the search, and the rest goes out as text, the opening
        // included.
        if (close == std::string_view::npos) break;
        if (open > from) text(cited.substr(from, open - from));
        int n = 0;
        // Reading six digits at most keeps a number below 1000000, well within an int.
        for (std::size_t k = digits; k < close && k < digits + 6; ++k) n = n * 10 + (cited[k] - '0');
        number(n);
        from = close + MessageCitations::kClose.size();
    }
    if (from < cited.size()) text(cited.substr(from));
}

}  // namespace pd

/*
 * Reads a search tool's text line by line into a list of sources, trying the bracket-mark form
 * first and the numbered form second; lines that fit neither are passed over. The text gives only
 * titles and sites, so a second pass looks through the message's metadata and joins addresses to
 * the results by equal title. That pass is skipped when no line was a result.
 */
#include "exporter/search_results.h"

#include "exporter/page_text.h"
#include "exporter/source_marks.h"
#include "json/json_fields.h"

#include <optional>

namespace pd {

namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool IsNumber(std::string_view s) {
    // The digits only prove that the line is a result and are never converted; an empty number, or
    // one of more than six digits, rejects the line.
    if (s.empty() || s.size() > 6) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "# 【0†Title†domain】" (with or without "# "), then what follows on the line.
std::optional<Source> FromMarkerLine(std::string_view line) {
    while (!line.empty() && line.front() == '#') line.remove_prefix(1);
    // The spaces between the heading signs and the mark go only after the signs are off, so "##
    // 【0†" is read like "【0†".
    line = Trimmed(line);
    if (!line.starts_with(kMarkOpen)) return std::nullopt;
    const std::size_t close = line.find(kMarkClose);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view inner = line.substr(kMarkOpen.size(), close - kMarkOpen.size());
    const std::size_t first = inner.find(kMarkDagger);
    if (first == std::string_view::npos || !IsNumber(inner.substr(0, first))) return std::nullopt;
    std::string_view rest = inner.substr(first + kMarkDagger.size());
    // The last dagger splits title from site, so a title may hold one itself: "A†B†x.org" gives
    // the title "A†B" and the site "x.org". With no second dagger the whole rest is the title.
    const std::size_t second = rest.rfind(kMarkDagger);
    Source source;
    source.title = std::string(Trimmed(second == std::string_view::npos ? rest : rest.substr(0, second)));
    if (second != std::string_view::npos) source.site = std::string(Trimmed(rest.substr(second + kMarkDagger.size())));
    return source;
}

// "[0] Title (domain)".
std::optional<Source> FromNumberedLine(std::string_view line) {
    line = Trimmed(line);
    if (!line.starts_with('[')) return std::nullopt;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos || !IsNumber(line.substr(1, close - 1))) return std::nullopt;
    std::string_view rest = Trimmed(line.substr(close + 1));
    Source source;
    if (rest.ends_with(')')) {
        const std::size_t open = rest.rfind('(');
        // Only the last bracket pair is the site: "Title (2nd) (x.org)" gives "Title (2nd)" and
        // "x.org". A rest that is nothing but "(x.org)" has its bracket at 0 and stays whole as
        // the title, which may not be empty here.
        if (open != std::string_view::npos && open > 0) {
            source.site = std::string(rest.substr(open + 1, rest.size() - open - 2));
            rest = Trimmed(rest.substr(0, open));
        }
    }
    source.title = std::string(rest);
    if (source.title.empty()) return std::nullopt;
    return source;
}

// The addresses the message's metadata gives, by title.
void AddAddresses(std::vector<Source>& results, JsonValue message) {
    const JsonValue metadata = JsonGetObject(message, "metadata");
    // Gives the address to all results of that title that have none yet. The first address offered
    // for a title therefore wins, and _cite_metadata, which is gone through first, comes before
    // the search result groups.
    auto offer = [&](JsonValue item) {
        const QString url = JsonGetString(item, "url");
        if (url.isEmpty()) return;
        const std::string title = PageText(JsonGetString(item, "title"));
        for (Source& result : results)
            if (result.url.empty() && result.title == title) result.url = PageText(url);
    };
    for (const JsonValue item : JsonGetArray(JsonGetObject(metadata, "_cite_metadata"), "metadata_list").elements())
        offer(item);
    for (const JsonValue group : JsonGetArray(metadata, "search_result_groups").elements())
        for (const JsonValue entry : JsonGetArray(group, "entries").elements()) offer(entry);
}

}  // namespace

std::vector<Source> SearchResults(JsonValue message, std::string_view text) {
    std::vector<Source> results;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(from, end - from);
        // On a last line without a line break, end is the text's size, so from passes it and the
        // loop stops.
        from = end + 1;
        std::optional<Source> result = FromMarkerLine(line);
        if (!result) result = FromNumberedLine(line);
        if (result) results.push_back(std::move(*result));
    }
    if (!results.empty()) AddAddresses(results, message);
    return results;
}

}  // namespace pd

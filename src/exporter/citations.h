#pragma once

#include "json/json_document.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

// A page a message cites, or a result a search gave.
struct Source {
    std::string title;  // UTF-8; may be empty
    std::string url;    // as the export gives it; pages link only http and https
    std::string site;   // the domain or attribution, when given
};

// True for an address a page makes a live link of: http and https only.
bool IsWebUrl(std::string_view url);

// The citations of one message: its markers ("【13†source】",
// "\ue200cite\ue202turn0search3\ue201") and the sources the message's
// metadata gives for them (content_references, citations, _cite_metadata,
// search_result_groups). Sources are numbered from 1 across the message, in
// the order first cited; the same address cited twice keeps its number.
class MessageCitations {
public:
    explicit MessageCitations(JsonValue message) : message_(message) {}

    // Whether a string may hold a marker, told from its bytes: most texts
    // hold none and are written as they stand.
    static bool MayHoldMarkers(JsonValue text);

    // `text` with each marker replaced by the numbers of its sources, each
    // as kOpen + number + kClose, and a marker whose source is not known
    // dropped; every other private-use marker character dropped too.
    std::string cite(std::string_view text);

    const std::vector<Source>& sources() const { return sources_; }

    // U+E210 and U+E211: private-use characters that no text keeps (cite()
    // drops them from the text it is given).
    static constexpr std::string_view kOpen = "\xEE\x88\x90";
    static constexpr std::string_view kClose = "\xEE\x88\x91";

private:
    struct Reference {
        std::string marker;  // content_references: the marker's text
        std::vector<Source> sources;
    };
    void load();
    std::vector<Source> sourcesOf(std::string_view marker, std::size_t codePoint) const;
    int number(const Source& source);

    JsonValue message_;
    bool loaded_ = false;
    std::vector<Reference> references_;
    std::vector<std::pair<std::size_t, Source>> byOffset_;  // citations: start offset in code points
    std::vector<std::pair<long long, Source>> byIndex_;     // _cite_metadata: the cited message's index
    std::vector<std::pair<std::string, Source>> byRef_;     // search_result_groups: "turn0search3"
    std::vector<Source> sources_;
};

// Calls `text` for each piece of `cited` between numbers and `number` for
// each number that MessageCitations::cite put in.
void ForEachCitedPiece(std::string_view cited, const std::function<void(std::string_view)>& text,
                       const std::function<void(int)>& number);

}  // namespace pd

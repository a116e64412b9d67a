#pragma once

#include "exporter/page_format.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pd {

// What a page records of its conversation in its head, so that an export
// into its folder again finds it by id and tells, without reading its body,
// whether it would come out different and whether the user edited it.
struct PageRecord {
    QString id;
    QString title;  // as stored
    double createTime = 0;
    double updateTime = 0;
    int nodes = 0;               // of the conversation's tree: the richer of two equal-time versions has more
    int messages = 0;            // shown on the page, as the index counts them
    std::uint64_t source = 0;    // PageSource of what the page was made from
    std::uint64_t bodyHash = 0;  // of every byte of the page but its own digits
    bool editedCopy = false;     // written beside a page the user edited, not the conversation's page
};

// The record as the text of one line, the body hash last as 16 digits
// (to be filled in once the body is written). Only letters, digits and
// ".-%;= " appear, so it is safe in front matter and in an attribute.
std::string PageRecordText(const PageRecord& record);

struct FoundRecord {
    PageRecord record;
    std::size_t hashOffset = 0;  // of the body hash's digits
    std::size_t bodyOffset = 0;  // after the line holding the record
};
// A page's head longer than this holds no record of ours: the writer stops
// looking there, and so does the reader of a folder's pages.
inline constexpr std::size_t kMaxPageHeadBytes = 1 << 20;

// The record in a page's first bytes; none when they hold none whole.
std::optional<FoundRecord> FindPageRecord(std::string_view head);

// What a page is made from besides its conversation's messages: the way of
// writing it, the conversation's version and the page's links. Equal values
// give equal pages.
std::uint64_t PageSource(std::string_view makeUp, double updateTime, int nodes, const PageLinks& links);

}  // namespace pd

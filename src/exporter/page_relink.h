#pragma once

#include "exporter/page_format.h"

#include <optional>
#include <string>
#include <string_view>

namespace pd {

// The text of a page of ours, `text`, with the head and links `format`
// writes for `header` in place of its own, its messages kept as they are:
// for a page whose conversation is not in the export at hand when its
// neighbours change. None when the text does not have the shape of a page
// of `format`.
std::optional<std::string> RelinkedPage(std::string_view text, PageFormat& format, const PageHeader& header, bool html);

}  // namespace pd

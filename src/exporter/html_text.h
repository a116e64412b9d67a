#pragma once

#include <string>
#include <string_view>

namespace pd {

// Appends `utf8` with & < > " ' written as character references, so that
// no text of the export can become markup or leave an attribute; terminal
// colour codes dropped and other controls shown (AppendControl).
void AppendHtmlEscaped(std::string& out, std::string_view utf8);

// A relative path for an href or src: every byte but letters, digits,
// "-._~/" percent-encoded, so a name with spaces, "#" or "?" stays a path.
std::string PathUrl(std::string_view utf8);

// True for an address a page may link to: http, https, mailto (letter case
// of the scheme ignored). Anything else (javascript:, data:, file:) is shown
// as text only.
bool IsLinkableUrl(std::string_view url);

}  // namespace pd

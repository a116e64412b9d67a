#pragma once

#include "base/growable_bytes.h"
#include "json/json_value.h"

namespace pd {

// Appends to `out` the search text of `conversation` (what BuildSearchText
// gives) upper-cased by SimpleUpperCase and encoded as WTF-8, made straight
// from the document's bytes without building any string on the way.
// BuildSearchText, the readable reference, is in tests/support/search_text.h.
void AppendFoldedSearchText(JsonValue conversation, GrowableBytes& out);

}  // namespace pd

#pragma once

#include "search/term_occurrences.h"
#include "view/conversation_view.h"

#include <QStringView>

#include <vector>

namespace pd {

// Where `term` occurs in the message texts of a shown transcript, under the
// search's own comparison, as spans of the pane's text (its lines joined by
// one line break each). Only message texts count: a term found only in the
// header, a role or another branch has no span here. A term that is blank
// after Trim finds nothing, as it selects conversations by no content.
std::vector<TextSpan> TranscriptHits(const ConversationView& view, QStringView term);

}  // namespace pd

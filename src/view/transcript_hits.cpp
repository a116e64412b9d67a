#include "view/transcript_hits.h"

#include "text/trim.h"
#include "view/pane_lines.h"

namespace pd {

std::vector<TextSpan> TranscriptHits(const ConversationView& view, QStringView term) {
    std::vector<TextSpan> hits;
    if (TrimView(term).isEmpty()) return hits;
    const TermOccurrences occurrences(term);
    qsizetype position = 0;  // where the next line starts in the pane's text
    auto nextMessage = view.messageTexts.begin();
    for (qsizetype i = 0; i < view.memoAdditions.size(); ++i) {
        const bool isMessage = nextMessage != view.messageTexts.end() && *nextMessage == i;
        if (isMessage) ++nextMessage;
        ForEachPaneLine(view.memoAdditions[i], [&](QStringView line) {
            // Hits are sought line by line, as the pane shows them; a term
            // typed into one line never spans two.
            if (isMessage) occurrences.find(line, position, hits);
            position += line.size() + 1;
        });
    }
    return hits;
}

}  // namespace pd

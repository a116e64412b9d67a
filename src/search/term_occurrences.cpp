/*
 * Finds a folded term in folded text and reports its places as merged spans; positions carry over
 * because folding keeps the length.
 */
#include "search/term_occurrences.h"

#include "text/simple_upper_case.h"

namespace pd {

TermOccurrences::TermOccurrences(QStringView term) : foldedTerm_(SimpleUpperCased(term)) {}

void TermOccurrences::find(QStringView text, qsizetype offset, std::vector<TextSpan>& out) const {
    if (foldedTerm_.empty() || static_cast<std::size_t>(text.size()) < foldedTerm_.size()) return;
    const std::u16string folded = SimpleUpperCased(text);
    const auto termLength = static_cast<qsizetype>(foldedTerm_.size());
    qsizetype spanEnd = -1;  // end of the span being grown, in `text`
    for (std::size_t at = folded.find(foldedTerm_); at != std::u16string::npos; at = folded.find(foldedTerm_, at + 1)) {
        const auto start = static_cast<qsizetype>(at);
        // Touching occurrences merge too: "ab" in "abab" gives one span of 4. The initial -1 keeps
        // the first occurrence from growing a span already in `out`.
        if (start <= spanEnd) {
            out.back().length = start + termLength + offset - out.back().start;
        } else {
            out.push_back(TextSpan{start + offset, termLength});
        }
        spanEnd = start + termLength;
    }
}

}  // namespace pd

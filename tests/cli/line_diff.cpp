/*
 * Cuts two byte texts into lines, matches them through a longest common subsequence table, and
 * walks that table from the first lines to build marked rows. A last pass prints the rows near a
 * change and leaves out the rest. Time and memory grow with the product of the two line counts.
 */
#include "line_diff.h"

#include <QList>

#include <algorithm>
#include <vector>

namespace pd::test {

namespace {

constexpr qsizetype kContext = 2;

QList<QByteArray> Lines(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    // Only the empty piece after a final line break goes: "a\n\n" still gives "a" and one blank
    // line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

std::string Visible(const QByteArray& line) {
    std::string out;
    for (const char c : line) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace

std::string LineDiff(const QByteArray& expected, const QByteArray& actual) {
    if (expected == actual) return {};
    const QList<QByteArray> a = Lines(expected);
    const QList<QByteArray> b = Lines(actual);
    const auto n = static_cast<std::size_t>(a.size());
    const auto m = static_cast<std::size_t>(b.size());

    // Longest common subsequence table; the golden files are small.
    std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
    // lcs[i][j] covers the lines from i and j on, so filling runs backwards from the zero last row
    // and column.
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            lcs[i][j] = a[static_cast<qsizetype>(i)] == b[static_cast<qsizetype>(j)]
                            ? lcs[i + 1][j + 1] + 1
                            : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        }
    }

    struct Row {
        char mark;
        std::string text;
    };
    std::vector<Row> rows;
    std::size_t i = 0;
    std::size_t j = 0;
    // On a tie the added line comes first: "x" against "y" gives "+y", then "-x".
    while (i < n || j < m) {
        if (i < n && j < m && a[static_cast<qsizetype>(i)] == b[static_cast<qsizetype>(j)]) {
            rows.push_back({' ', Visible(a[static_cast<qsizetype>(i)])});
            ++i;
            ++j;
        } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
            rows.push_back({'+', Visible(b[static_cast<qsizetype>(j)])});
            ++j;
        } else {
            rows.push_back({'-', Visible(a[static_cast<qsizetype>(i)])});
            ++i;
        }
    }

    std::string out = "--- expected\n+++ actual\n";
    const auto count = static_cast<qsizetype>(rows.size());
    qsizetype lastShown = -1;
    for (qsizetype k = 0; k < count; ++k) {
        bool nearChange = false;
        for (qsizetype d = std::max<qsizetype>(0, k - kContext); d <= std::min(count - 1, k + kContext); ++d) {
            nearChange = nearChange || rows[static_cast<std::size_t>(d)].mark != ' ';
        }
        if (!nearChange) continue;
        // With changes at rows 0 and 6, rows 0 to 2 and 4 to 6 are shown, and "..." stands for row
        // 3.
        if (lastShown >= 0 && k > lastShown + 1) out += "...\n";
        const Row& row = rows[static_cast<std::size_t>(k)];
        out.push_back(row.mark);
        out += row.text;
        out.push_back('\n');
        lastShown = k;
    }
    // Lines() hides this difference, so without the note such texts could give a bare header.
    if (expected.endsWith('\n') != actual.endsWith('\n')) out += "(the texts differ in their final line break)\n";
    return out;
}

}  // namespace pd::test

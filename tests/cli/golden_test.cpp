// The tool's output for the fixtures of tests/data, compared with the
// expected sessions in tests/data/golden. Set PARLEYDECK_UPDATE_GOLDEN=1 to
// write the current output into the golden files instead (then review the
// change before committing it).

#include "cli_run.h"
#include "line_diff.h"
#include "table_rows.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace pd::test {
namespace {

// One row gives one golden file: the sessions of its runs are joined in order, so moving a run
// changes that file too.
struct GoldenCase {
    const char* name;  // the golden file is tests/data/golden/<name>.txt
    std::vector<QStringList> runs;
};

using test::PrintTo;

// `command FILE INDEX` for every INDEX of [first, last].
std::vector<QStringList> EachIndex(const QString& command, const QString& file, int first, int last) {
    std::vector<QStringList> runs;
    // The last index is included: -1 to 19 gives 21 runs. Callers pass the element count as last,
    // so that one run lies past the end.
    for (int i = first; i <= last; ++i) runs.push_back({command, file, QString::number(i)});
    return runs;
}

std::vector<QStringList> EachTerm(const QString& file, const QStringList& terms) {
    std::vector<QStringList> runs;
    // Each term is a single argument, so blanks, line breaks and even an empty term reach the tool
    // as one piece.
    for (const QString& term : terms) runs.push_back({QStringLiteral("search"), file, term});
    return runs;
}

QByteArray Quoted(const QString& argument) {
    // Quotes an argument only when it is empty or holds a space or tab, where a reader could not
    // see its limits. The ideographic space U+3000 stays unquoted, since none of its UTF-8 bytes
    // E3 80 80 is an ASCII space. The result is for reading, not for running in a shell.
    const QByteArray bytes = argument.toUtf8();
    if (!bytes.isEmpty() && !bytes.contains(' ') && !bytes.contains('\t')) return bytes;
    return "'" + bytes + "'";
}

// One run as it would look typed in a shell: the command, its standard
// output, each line of its standard error behind "! ", and its exit code.
QByteArray Session(const std::vector<QStringList>& runs) {
    QByteArray text;
    for (const QStringList& arguments : runs) {
        const CliRun run = RunCli(arguments);
        text += "$ parleydeck-cli";
        for (const QString& argument : arguments) text += " " + Quoted(argument);
        text += "\n" + run.out;
        // Keeps the next lines from running on from unfinished output, and makes a lost final line
        // break show up in the comparison.
        if (!run.out.isEmpty() && !run.out.endsWith('\n')) text += "[no final line break]\n";
        // Splitting leaves an empty piece after the last line break. Skipping empty pieces drops
        // it, and blank lines within the error text with it.
        for (const QByteArray& line : run.err.split('\n')) {
            if (!line.isEmpty()) text += "! " + line + "\n";
        }
        // A negative exit code is how CliRun reports a crash or time-out, so the session records
        // it in words.
        text += run.exitCode >= 0 ? "= exit " + QByteArray::number(run.exitCode) + "\n"
                                  : QByteArray("= crashed or timed out\n");
        text += "\n";
    }
    return text;
}

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, OutputMatches) {
    const QString path =
        QStringLiteral(PARLEYDECK_TEST_DATA "/golden/") + QString::fromUtf8(GetParam().name) + QStringLiteral(".txt");
    // Runs the tool in both modes, so an update writes exactly the text that would otherwise be
    // compared.
    const QByteArray actual = Session(GetParam().runs);

    const char* update = std::getenv("PARLEYDECK_UPDATE_GOLDEN");
    // Only the exact value 1 updates; 0 or an empty value still compares.
    if (update != nullptr && std::string_view(update) == "1") {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        out.write(actual);
        // Ends the test here, so an updated row shows as skipped and not as a passed comparison.
        GTEST_SKIP() << "wrote " << path.toStdString();
    }

    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing golden file " << path.toStdString();
    const QByteArray expected = in.readAll();
    // Compared as a plain bool, so a failure prints the line diff and not both whole texts.
    EXPECT_TRUE(expected == actual) << path.toStdString() << "\n" << LineDiff(expected, actual);
}

// These strings must stay above kGoldenCases. Such globals are initialized in the order they are
// defined, and the table uses them while it is built, so a table placed higher would pass empty
// file names.
const QString kEdge = QStringLiteral("edge-cases.json");
const QString kSample = QStringLiteral("sample-small.json");
constexpr int kEdgeLast = 19;   // edge-cases.json holds 19 elements; one past them is out of range
constexpr int kSampleLast = 5;  // sample-small.json holds 5

// Covers an empty term, blanks, letter case, a leading space, markers such as [user], ß against
// SS, a character outside the 16-bit range and a term across a line break. What each one finds is
// recorded in the golden file.
const QStringList kEdgeTerms = {QString(),
                                QStringLiteral("  \t"),
                                QStringLiteral("answer"),
                                QStringLiteral(" ANSWER"),
                                QStringLiteral("ANSWER IN ANOTHER"),
                                QStringLiteral("four."),
                                QStringLiteral("second d"),
                                QStringLiteral("Second title"),
                                QStringLiteral("[user]"),
                                QStringLiteral("["),
                                QStringLiteral("SYSTEM"),
                                QStringLiteral("hidden"),
                                QStringLiteral("null"),
                                QStringLiteral("\u3000"),
                                QStringLiteral("STRAßE"),
                                QStringLiteral("STRASSE"),
                                QStringLiteral("\U0001F600"),
                                QStringLiteral("esc lf\r\nesc cr"),
                                QStringLiteral("no such text")};

// Indexes start at -1 for edge-cases and 0 for sample-small and end one past the last element. In
// the bad-files row, golden is the folder of expected sessions, and 99999999999 does not fit a
// 32-bit int.
const GoldenCase kGoldenCases[] = {
    {"edge-cases.list", {{QStringLiteral("list"), kEdge}}},
    {"edge-cases.show", EachIndex(QStringLiteral("show"), kEdge, -1, kEdgeLast)},
    {"edge-cases.tree", EachIndex(QStringLiteral("tree"), kEdge, -1, kEdgeLast)},
    {"edge-cases.details", EachIndex(QStringLiteral("details"), kEdge, -1, kEdgeLast)},
    {"edge-cases.search", EachTerm(kEdge, kEdgeTerms)},
    {"sample-small.list", {{QStringLiteral("list"), kSample}}},
    {"sample-small.show", EachIndex(QStringLiteral("show"), kSample, 0, kSampleLast)},
    {"sample-small.tree", EachIndex(QStringLiteral("tree"), kSample, 0, kSampleLast)},
    {"sample-small.details", EachIndex(QStringLiteral("details"), kSample, 0, kSampleLast)},
    {"sample-small.search",
     EachTerm(kSample, {QStringLiteral("the"), QStringLiteral("カレー"), QStringLiteral("[tool]"),
                        QStringLiteral("region"), QStringLiteral("zzzz")})},
    {"bad-files",
     {
         {QStringLiteral("list"), QStringLiteral("no-such-file.json")},
         {QStringLiteral("show"), QStringLiteral("no-such-file.json"), QStringLiteral("0")},
         {QStringLiteral("list"), QStringLiteral("golden")},
         {QStringLiteral("list"), QStringLiteral("not-utf8.json")},
         {QStringLiteral("list"), QStringLiteral("utf16.json")},
         {QStringLiteral("list"), QStringLiteral("empty.json")},
         {QStringLiteral("list"), QStringLiteral("whitespace-only.json")},
         {QStringLiteral("list"), QStringLiteral("trailing-comma.json")},
         {QStringLiteral("tree"), QStringLiteral("trailing-text.json"), QStringLiteral("0")},
         {QStringLiteral("list"), QStringLiteral("root-object.json")},
         {QStringLiteral("search"), QStringLiteral("root-null.json"), QString()},
         {QStringLiteral("list"), QStringLiteral("empty-array.json")},
         {QStringLiteral("search"), QStringLiteral("empty-array.json"), QString()},
         {QStringLiteral("show"), QStringLiteral("empty-array.json"), QStringLiteral("0")},
         {QStringLiteral("list"), QStringLiteral("bom-cr-only.json")},
         {QStringLiteral("show"), QStringLiteral("bom-cr-only.json"), QStringLiteral("0")},
         {QStringLiteral("show"), kEdge, QStringLiteral("99999999999")},
     }},
};

INSTANTIATE_TEST_SUITE_P(Files, GoldenTest, ::testing::ValuesIn(kGoldenCases), CaseName());

}  // namespace
}  // namespace pd::test

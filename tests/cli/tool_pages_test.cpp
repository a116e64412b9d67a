// Whole pages of the conversations in tests/data/tool-pages.json, exported
// from an archive that holds one of the charts, compared with the pages in
// tests/data/tool-pages/<format>/: a browsing turn with citations in the
// old and new forms, python code with its output and a chart, reasoning;
// each page linked to the index and its neighbours, the HTML index grouped
// by month. Set PARLEYDECK_UPDATE_GOLDEN=1 to write the current pages there
// instead (then review the change before committing it).

#include "cli_run.h"
#include "file_bytes.h"
#include "line_diff.h"
#include "zip_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace pd::test {
namespace {

ZipEntry Member(std::string name, QByteArray data) {
    ZipEntry e;
    e.name = std::move(name);
    e.data = data.toStdString();
    return e;
}

// The conversations of tool-pages.json zipped with the one chart the
// archive holds.
bool WriteToolPagesZip(const QString& zip) {
    QFile file(zip);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const std::string bytes =
        BuildZip({Member("conversations.json", ReadAll(QStringLiteral(PARLEYDECK_TEST_DATA "/tool-pages.json"))),
                  Member("file-Chart1-plot.png", QByteArray("\x89PNG\r\n\x1a\n chart", 15))});
    return file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

class ToolPages : public ::testing::TestWithParam<const char*> {};

TEST_P(ToolPages, MatchTheExpectedPages) {
    const QString format = QString::fromLatin1(GetParam());
    QTemporaryDir tmp;
    const QString zip = tmp.filePath(QStringLiteral("export.zip"));
    ASSERT_TRUE(WriteToolPagesZip(zip));
    const QString out = tmp.filePath(QStringLiteral("out"));
    const CliRun run = RunCli({QStringLiteral("export"), QStringLiteral("--format"), format, zip, out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/assets/file-Chart1-plot.png")));

    const QString expected = QStringLiteral(PARLEYDECK_TEST_DATA "/tool-pages/") + format;
    const char* update = std::getenv("PARLEYDECK_UPDATE_GOLDEN");
    const bool updating = update != nullptr && std::string_view(update) == "1";
    const QStringList pages = QDir(out).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(pages.size(), 4);  // three conversations and the index
    if (updating) {
        QDir(expected).removeRecursively();
        QDir().mkpath(expected);
    }
    for (const QString& page : pages) {
        const QByteArray actual = ReadAll(out + u'/' + page);
        if (updating) {
            QFile file(expected + u'/' + page);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(actual);
            continue;
        }
        EXPECT_EQ(QDir(expected).entryList(QDir::Files).size(), pages.size());
        const QByteArray wanted = ReadAll(expected + u'/' + page);
        EXPECT_TRUE(wanted == actual) << page.toStdString() << "\n" << LineDiff(wanted, actual);
    }
    if (updating) GTEST_SKIP() << "wrote " << expected.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, ToolPages, ::testing::Values("markdown", "html"));

// A page on standard output copies no file, but one the archive holds is
// named as there, not as missing.
TEST(ToolPagesToStandardOutput, NameAPictureTheArchiveHolds) {
    QTemporaryDir tmp;
    const QString zip = tmp.filePath(QStringLiteral("export.zip"));
    ASSERT_TRUE(WriteToolPagesZip(zip));
    const CliRun run =
        RunCli({QStringLiteral("export"), QStringLiteral("--index"), QStringLiteral("1"), zip, QStringLiteral("-")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("*(image in the export, not copied to standard output: file-Chart1-plot.png)*"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("*(image not in the export: file-service://file-Gone)*"));
}

}  // namespace
}  // namespace pd::test

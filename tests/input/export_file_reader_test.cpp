// Reading an export from a path: a file missing or a folder refused with the
// path named, a BOM skipped, and bytes that are not UTF-8 told with their offset.
#include "input/export_file_reader.h"

#include "base/failure.h"
#include "json/json_document.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "changed_file.h"

namespace pd {
namespace {

using namespace Qt::Literals::StringLiterals;

// The text of an export of one file.
PaddedText ReadExportFile(const QString& path) {
    ExportTexts texts = ReadExport(path);
    EXPECT_EQ(texts.texts.size(), 1u);
    EXPECT_FALSE(texts.split);
    return std::move(texts.texts.front().text);
}

TEST(ExportFileReader, FileErrors) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(u"missing.json"_s);
    try {
        JsonDocument::fromText(ReadExportFile(missing));
        FAIL() << "a missing file loaded";
    } catch (const FileOpenError& e) {
        EXPECT_EQ(e.path(), missing);
        EXPECT_TRUE(e.message().contains(missing));
        EXPECT_FALSE(e.reason().isEmpty());
    }
    EXPECT_THROW(JsonDocument::fromText(ReadExportFile(dir.path())), FileOpenError);

    const QString bomFile = dir.filePath(u"bom.json"_s);
    QFile f(bomFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF[\"\xC3\xA9\"]");
    f.close();
    const auto doc = JsonDocument::fromText(ReadExportFile(bomFile));
    EXPECT_EQ(doc->rootElement(0).text(), QString::fromUtf8("é"));

    const QString bad = dir.filePath(u"bad.json"_s);
    QFile g(bad);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("[\"abc\x80\"]");
    g.close();
    try {
        JsonDocument::fromText(ReadExportFile(bad));
        FAIL() << "invalid UTF-8 loaded";
    } catch (const EncodingError& e) {
        EXPECT_EQ(e.byteOffset(), 5);
        EXPECT_TRUE(e.message().contains(u"UTF-8"_s));
    }
}

TEST(ExportFileReader, ARegularFileIsMappedAndOneThatCannotBeIsRead) {
    const QByteArray json = R"([{"title":"mapped"}])";
    const test::ScratchFile file(json);
    const PaddedText mapped = ReadExportFile(file.path());
    EXPECT_EQ(std::string_view(mapped.data(), mapped.size()), json.toStdString());
    EXPECT_EQ(mapped.buffer().size(), 0u);  // no copy of its own
    EXPECT_FALSE(mapped.changedSinceRead());

    // A kernel attribute says it holds a page but cannot be mapped, and
    // holds fewer bytes than it says: read, it gives what is there.
    const QString attribute = QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled");
    QFile direct(attribute);
    if (!direct.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no " << attribute.toStdString();
    const QByteArray bytes = direct.readAll();
    const PaddedText read = ReadExportFile(attribute);
    EXPECT_EQ(std::string_view(read.data(), read.size()), bytes.toStdString());
    EXPECT_GT(read.buffer().size(), 0u);
    EXPECT_FALSE(read.changedSinceRead());
}

}  // namespace
}  // namespace pd

// Which files of a zip file or an unpacked folder hold an export's
// conversations, in which order, and what a broken layout is told as.
#include "input/export_layout.h"

#include "base/failure.h"
#include "input/export_file_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

#include "qstring_printer.h"
#include "table_rows.h"
#include "zip_builder.h"

namespace pd {
namespace {

using test::PrintTo;

// Names go into the list in the order given and without escaping, so a name holding a quote or
// backslash would break the JSON. Two files a and b give "a","b" between the brackets; no files
// give an empty list, which is still well-formed JSON.
std::string Manifest(const std::vector<std::string>& files) {
    std::string list;
    for (const std::string& file : files) list += (list.empty() ? "\"" : ",\"") + file + "\"";
    return R"({"version":1,"logical_files":{"conversations.json":{"files":[)" + list + "]}}}";
}

// Each file holds one string naming it, so the order read shows in the texts.
std::string Marked(const std::string& name) { return "[\"" + name + "\"]"; }

// The constructor is not explicit, because the tables write members as bare braces such as
// {"user.json"}, and copying from such a list would not compile with an explicit one.
struct Member {
    Member(const char* n, std::string d = {}) : name(n), data(std::move(d)) {}
    std::string name;
    std::string data;  // empty: Marked(name)
};

// The order of the members is kept, so a row also decides the order in which its files are given
// to BuildZip.
std::vector<test::ZipEntry> Entries(const std::vector<Member>& members) {
    std::vector<test::ZipEntry> entries(members.size());
    for (std::size_t k = 0; k < members.size(); ++k) {
        entries[k].name = members[k].name;
        // Empty data is replaced by the mark, so a row cannot describe a member of zero bytes this
        // way.
        entries[k].data = members[k].data.empty() ? Marked(members[k].name) : members[k].data;
    }
    return entries;
}

// The marks expected in `read` are full member names, folder included, since Marked writes the
// name it is given.
struct LayoutCase {
    const char* name;
    std::vector<Member> members;
    std::vector<std::string> read;  // the texts' marks in order
    // Not a count of files: rows with a single numbered file still expect true, and only a plain
    // conversations.json expects false.
    bool split;
};

// Together the rows fix an order of choice: a manifest that names files comes first, then a plain
// conversations.json, then the numbered files by number. A manifest that is no JSON, has another
// shape or names nothing does not fail the reading but leaves the choice to the numbers. Where the
// order matters, members are listed out of order, so that taking them as they stand in the archive
// would fail. In the folder row the expected files lie beside the manifest, and the
// conversations.json one level deeper is passed over.
const LayoutCase kLayouts[] = {
    {"single_file", {{"conversations.json"}, {"user.json"}}, {"conversations.json"}, false},
    {"numbered_with_manifest",
     {{"conversations-000.json"},
      {"conversations-001.json"},
      {"file_0a1b.dat", "x"},
      {"export_manifest.json", Manifest({"conversations-000.json", "conversations-001.json"})}},
     {"conversations-000.json", "conversations-001.json"},
     true},
    {"numbered_without_manifest",
     {{"conversations-002.json"},
      {"conversations-000.json"},
      {"conversations-010.json"},
      {"conversations-001.json"},
      {"conversations-003.json"},
      {"conversations-004.json"},
      {"conversations-005.json"},
      {"conversations-006.json"},
      {"conversations-007.json"},
      {"conversations-008.json"},
      {"conversations-009.json"}},
     {"conversations-000.json", "conversations-001.json", "conversations-002.json", "conversations-003.json",
      "conversations-004.json", "conversations-005.json", "conversations-006.json", "conversations-007.json",
      "conversations-008.json", "conversations-009.json", "conversations-010.json"},
     true},
    {"manifest_order_wins_over_numbers",
     {{"conversations-000.json"},
      {"conversations-001.json"},
      {"export_manifest.json", Manifest({"conversations-001.json", "conversations-000.json"})}},
     {"conversations-001.json", "conversations-000.json"},
     true},
    {"manifest_naming_nothing_falls_back_to_numbers",
     {{"conversations-001.json"}, {"conversations-000.json"}, {"export_manifest.json", Manifest({})}},
     {"conversations-000.json", "conversations-001.json"},
     true},
    {"manifest_not_json_falls_back_to_numbers",
     {{"conversations-000.json"}, {"export_manifest.json", "{not json"}},
     {"conversations-000.json"},
     true},
    {"manifest_of_another_shape_falls_back_to_numbers",
     {{"conversations-000.json"},
      {"export_manifest.json", R"({"logical_files":{"conversations.json":{"files":[1]}}})"}},
     {"conversations-000.json"},
     true},
    {"single_file_wins_without_manifest",
     {{"conversations-000.json"}, {"conversations.json"}},
     {"conversations.json"},
     false},
    {"manifest_wins_over_single_file",
     {{"conversations.json"},
      {"conversations-000.json"},
      {"export_manifest.json", Manifest({"conversations-000.json"})}},
     {"conversations-000.json"},
     true},
    {"in_a_folder_with_junk_and_deeper_copies",
     {{"__MACOSX/Export/._conversations-000.json", "junk"},
      {"Export/old/conversations.json"},
      {"Export/conversations-000.json"},
      {"Export/conversations-001.json"},
      {"Export/export_manifest.json", Manifest({"conversations-000.json", "conversations-001.json"})}},
     {"Export/conversations-000.json", "Export/conversations-001.json"},
     true},
    {"numbered_name_lookalikes_are_other_files",
     {{"conversations-000.json"}, {"old-conversations-001.json"}, {"conversations-x.json"}, {"conversations-.json"}},
     {"conversations-000.json"},
     true},
};

class ExportLayoutInZip : public testing::TestWithParam<LayoutCase> {};

TEST_P(ExportLayoutInZip, ReadsTheConversationFilesInListOrder) {
    const std::vector<test::ZipEntry> entries = Entries(GetParam().members);
    const ExportTexts texts = ReadZipExport(test::BuildZip(entries), QStringLiteral("export.zip"));
    std::vector<std::string> read;
    // Cuts the [" before and the "] after the mark: ["a.json"] has 10 characters, so 6 are taken
    // from offset 2. This works only for files filled by Marked; a row expecting a file with data
    // of its own, such as a two-byte [], would need another way to tell it.
    for (const ExportText& text : texts.texts) read.emplace_back(text.text.data() + 2, text.text.size() - 4);
    // Comparing whole vectors catches a file left out, read twice or read out of turn.
    EXPECT_EQ(read, GetParam().read);
    EXPECT_EQ(texts.split, GetParam().split);
}

// The prefix is used again for BrokenExportLayout; the full names stay apart because GoogleTest
// joins the prefix with the suite's name.
INSTANTIATE_TEST_SUITE_P(Layouts, ExportLayoutInZip, testing::ValuesIn(kLayouts), test::CaseName());

struct BrokenCase {
    const char* name;
    std::vector<Member> members;
    const char* told;  // a part of the message
};

// Numbers must run from zero without a gap: 000, 001, 003 is told as 002 missing, and 001 alone as
// 000 missing. They count by value, so 000 and 00 are the same number and both names are told. In
// the row that climbs out, outside.json does exist in the archive, so it is refused for its place
// and not for being absent. The last row's manifest names a file that is present but is no
// conversation file.
const BrokenCase kBroken[] = {
    {"manifest_names_a_missing_file",
     {{"conversations-000.json"},
      {"export_manifest.json", Manifest({"conversations-000.json", "conversations-001.json"})}},
     "「conversations-001.json」がありません"},
    {"gap_in_the_numbering",
     {{"conversations-000.json"}, {"conversations-001.json"}, {"conversations-003.json"}},
     "「conversations-002.json」がありません"},
    {"numbering_not_from_zero", {{"conversations-001.json"}}, "「conversations-000.json」がありません"},
    {"two_files_of_one_number",
     {{"conversations-000.json"}, {"conversations-00.json"}},
     "「conversations-000.json」と「conversations-00.json」が同じ番号です"},
    {"manifest_climbs_out",
     {{"Export/conversations-000.json"},
      {"outside.json", "[]"},
      {"Export/export_manifest.json", Manifest({"../outside.json"})}},
     "「../outside.json」はエクスポートのフォルダーの外"},
    {"manifest_absolute",
     {{"conversations-000.json"}, {"export_manifest.json", Manifest({"/etc/passwd"})}},
     "「/etc/passwd」はエクスポートのフォルダーの外"},
    {"no_conversation_files",
     {{"user.json"}, {"export_manifest.json", Manifest({"user.json"})}},
     "conversations.json がありません"},
};

class BrokenExportLayout : public testing::TestWithParam<BrokenCase> {};

// Only ZipError is caught, so a failure of another type leaves the test body and fails the case
// too.
TEST_P(BrokenExportLayout, IsRefusedWithTheFileNamed) {
    const std::vector<test::ZipEntry> entries = Entries(GetParam().members);
    try {
        ReadZipExport(test::BuildZip(entries), QStringLiteral("export.zip"));
        ADD_FAILURE() << "a broken export was read";
    } catch (const ZipError& error) {
        // The name passed to ReadZipExport must come back in the message, since these calls hand
        // over bytes and no path.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("ZIP アーカイブ「export.zip」"))) << error.what();
        // The row's text is a plain char string, so it is decoded as UTF-8 before the search; only
        // this part of the message is fixed by the test.
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(GetParam().told))) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BrokenExportLayout, testing::ValuesIn(kBroken), test::CaseName());

// Returns void because ASSERT_TRUE leaves a function with a plain return. A failed open therefore
// ends only this helper, and the calling test goes on. The file is closed when `file` goes out of
// scope, so the bytes are written out before a caller reads them.
void WriteFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The unpacked export: the folder and its manifest open it whole, each file
// mapped where it lies and named by its path.
TEST(ExportLayoutInFolder, TheFolderAndItsManifestOpenTheWholeExport) {
    // Declared before the texts read from it, so it is destroyed after them and the folder is
    // still there while they are in use.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"conversations-000.json", "conversations-001.json"})
        WriteFile(dir.filePath(QString::fromLatin1(name)), Marked(name));
    // The manifest lists the two files against their numbers, so the order checked below can only
    // come from the manifest.
    WriteFile(dir.filePath(QStringLiteral("export_manifest.json")),
              Manifest({"conversations-001.json", "conversations-000.json"}));
    // Opening the folder and opening the manifest inside it must give the same result.
    for (const QString& opened : {dir.path(), dir.filePath(QStringLiteral("export_manifest.json"))}) {
        const ExportTexts texts = ReadExport(opened);
        ASSERT_EQ(texts.texts.size(), 2u);
        EXPECT_TRUE(texts.split);
        EXPECT_EQ(texts.texts[0].path, dir.filePath(QStringLiteral("conversations-001.json")));
        EXPECT_EQ(texts.texts[1].path, dir.filePath(QStringLiteral("conversations-000.json")));
        EXPECT_EQ(texts.texts[0].text.buffer().size(), 0u);  // mapped, no copy of its own
    }
    // A heavy user's export has hundreds of files: each is still mapped.
    for (int k = 2; k < 300; ++k)
        WriteFile(dir.filePath(QStringLiteral("conversations-%1.json").arg(k, 3, 10, QLatin1Char('0'))), "[]");
    // The manifest names only two files and would win over the numbering, so it has to go before
    // the folder is read by number.
    QFile::remove(dir.filePath(QStringLiteral("export_manifest.json")));
    const ExportTexts many = ReadExport(dir.path());
    // The two files written first and 002 to 299, which are 298 more.
    ASSERT_EQ(many.texts.size(), 300u);
    for (const ExportText& text : many.texts) EXPECT_EQ(text.text.buffer().size(), 0u) << text.path.toStdString();

    // A numbered file opened by itself is one export file.
    const ExportTexts alone = ReadExport(dir.filePath(QStringLiteral("conversations-001.json")));
    // The neighbours with other numbers are not drawn in, and `split` stays false, unlike an
    // archive holding just one numbered file.
    ASSERT_EQ(alone.texts.size(), 1u);
    EXPECT_FALSE(alone.split);
}

// Both refusals are FileOpenError, where the archive tests above expect ZipError.
TEST(ExportLayoutInFolder, AFolderWithoutAnExportAndALinkOutAreRefused) {
    // A second temporary folder, so that the link's target really lies outside the one being
    // opened.
    QTemporaryDir outside;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && outside.isValid());
    WriteFile(dir.filePath(QStringLiteral("notes.json")), "[]");
    try {
        ReadExport(dir.path());
        ADD_FAILURE() << "a folder without an export was read";
    } catch (const FileOpenError& error) {
        // Compared whole, because the message must both name the folder and say what to choose
        // instead.
        EXPECT_EQ(
            error.message(),
            QStringLiteral("「%1」を開けません: フォルダーです。エクスポートファイルを選んでください").arg(dir.path()));
    }

    // The target is valid JSON and the link below has a proper numbered name starting at zero, so
    // where the link leads is the one thing left to refuse.
    WriteFile(outside.filePath(QStringLiteral("secret.json")), "[]");
    // QFile::link takes the existing file first and the name of the new link second.
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.json")),
                            dir.filePath(QStringLiteral("conversations-000.json"))));
    try {
        ReadExport(dir.path());
        ADD_FAILURE() << "a link out of the folder was read";
    } catch (const FileOpenError& error) {
        // The same wording as for a manifest name that climbs out of an archive's folder.
        EXPECT_TRUE(error.message().contains(QStringLiteral("エクスポートのフォルダーの外"))) << error.what();
    }
}

}  // namespace
}  // namespace pd

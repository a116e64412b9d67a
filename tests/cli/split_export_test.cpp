// An export split over numbered files, as large ones have been downloaded
// since 2026, laid out here from the fixtures: every readable layout prints
// exactly what one file holding the same conversations in the same order
// prints; a broken one names the file at fault and prints nothing else.
//
// PARLEYDECK_WRITE_ZIP_SEEDS=DIR also writes every zip layout into DIR, as
// reads-split-<case>.zip (also when a member's text is at fault) or
// broken-split-<case>.zip, for the archive fuzzer's seeds in fuzz/corpus/zip.

#include "cli_run.h"
#include "root_array_split.h"
#include "table_rows.h"
#include "zip_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace pd::test {
namespace {

using test::PrintTo;

// One file of a layout. The name is its path inside the archive or folder and may hold folders of
// its own.
struct File {
    std::string name;
    std::string data;
};

// Lists the names in the order given, which is the order the manifest cases expect the
// conversations in. Names go in without JSON escaping, so they must hold no quote or backslash.
std::string Manifest(const std::vector<std::string>& files) {
    std::string list;
    for (const std::string& file : files) list += (list.empty() ? "\"" : ",\"") + file + "\"";
    return R"({"version":1,"logical_files":{"conversations.json":{"files":[)" + list +
           R"(],"sharded":true}},"export_files":[]})";
}

// A fixture's elements over numbered files of `perFile` each, in order.
std::vector<File> Numbered(const char* fixture, std::size_t perFile, const std::string& folder = {}) {
    const std::vector<std::string> elements = RootArrayElements(ReadTestData(fixture));
    std::vector<File> files;
    // The last file takes what is left: five elements with perFile 2 give files of 2, 2 and 1.
    // perFile must not be zero, or k would never advance.
    for (std::size_t k = 0; k < elements.size(); k += perFile) {
        const std::vector<std::string> part(
            elements.begin() + static_cast<std::ptrdiff_t>(k),
            elements.begin() + static_cast<std::ptrdiff_t>(std::min(k + perFile, elements.size())));
        char name[32];
        // files.size() is read before the push, so numbering starts at 000 and has no gap. A name
        // such as conversations-000.json takes 22 characters and fits the buffer with its end
        // byte.
        std::snprintf(name, sizeof name, "conversations-%03zu.json", files.size());
        files.push_back({folder + name, RootArrayOf(part)});
    }
    return files;
}

std::vector<std::string> NamesOf(const std::vector<File>& files, const std::string& folder = {}) {
    std::vector<std::string> names;
    // Cuts by length alone, so each name must begin with `folder`. The manifest cases need the
    // bare names, as a manifest lists its files relative to the folder it lies in.
    for (const File& file : files) names.push_back(file.name.substr(folder.size()));
    return names;
}

// Takes `files` by value, so a shared list such as `sample` stays as it is and can go into several
// rows.
std::vector<File> Plus(std::vector<File> files, const std::vector<File>& more) {
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

// The one file that holds the conversations of `files` in the order given.
std::string Joined(const std::vector<File>& files) {
    // Splits and rebuilds with the same two helpers as Numbered(), so only the order of the
    // elements depends on `files`.
    std::vector<std::string> elements;
    for (const File& file : files)
        for (std::string& element : RootArrayElements(file.data)) elements.push_back(std::move(element));
    return RootArrayOf(elements);
}

// What the command is given to open: the archive, the unpacked folder, or the manifest inside that
// folder.
enum class Form { Zip, Folder, Manifest };

// A row fills either sameAs or problem, and the test tells a readable layout from a broken one by
// sameAs being empty. The name of a Zip row must begin with "zip_", since the seed file's name is
// made by cutting four characters.
struct LayoutCase {
    const char* name;
    Form form;
    std::vector<File> files;
    std::string sameAs;  // readable: the single file's text
    QString problem;     // broken: the message, "%1" standing for the opened path's folder or zip
};

// Reads the fixtures and builds every row before the first of these tests runs. The rows index
// sample[0] to sample[2], so sample-small.json must fill at least three files at two conversations
// each.
std::vector<LayoutCase> LayoutCases() {
    const std::vector<File> sample = Numbered("sample-small.json", 2);
    const std::vector<File> edge = Numbered("edge-cases.json", 3);
    const std::string sampleText = ReadTestData("sample-small.json");
    const std::string edgeText = ReadTestData("edge-cases.json");
    const File manifest = {"export_manifest.json", Manifest(NamesOf(sample))};
    // Files that lie beside the conversations in an export. Rows with them expect the same output
    // as the plain fixture, so none of them may be read as conversations.
    const std::vector<File> junk = {{"user.json", R"({"id":"user-1"})"},
                                    {"chat.html", "<html></html>"},
                                    {"file_00ab.dat", "\x89PNG"},
                                    {"conversation_asset_file_names.json", R"({"file_00ab.dat":"a.png"})"}};
    // The order 002, 000, 001 is neither rising nor falling, so sorting by number cannot give it
    // by chance. Its row therefore expects Joined(reversed) and not sampleText.
    const std::vector<File> reversed = {sample[2], sample[0], sample[1]};
    std::vector<File> withEmpty = sample;
    // The empty array becomes file 001, and the former 001 and 002 move up to 002 and 003. Without
    // the new names the list would hold 001 twice.
    withEmpty.insert(withEmpty.begin() + 1, {"conversations-001.json", "[]"});
    withEmpty[2].name = "conversations-002.json";
    withEmpty[3].name = "conversations-003.json";
    std::vector<File> notUtf8 = sample;
    // The byte 0xFF occurs nowhere in UTF-8. It goes in at index 3, the byte offset that the
    // expected message gives.
    notUtf8[1].data.insert(3, "\xFF");
    std::vector<File> notJson = sample;
    // A comma after the closing bracket spoils the last file only, so the files before it still
    // parse and the message has to name 002.
    notJson[2].data += ",";
    std::vector<File> rootObject = sample;
    // This is valid JSON, so the row reaches the check of the root's type and not the parse error.
    rootObject[1].data = "{}";

    // Two broken rows leave out file 001. With the manifest, its list shows what is missing;
    // without one, only the jump from 000 to 002 does, and the messages differ accordingly.
    return {
        {"zip_with_manifest", Form::Zip, Plus(Plus(sample, junk), {manifest}), sampleText, {}},
        {"zip_without_manifest", Form::Zip, Plus(sample, junk), sampleText, {}},
        {"zip_manifest_order_not_numbering",
         Form::Zip,
         Plus(sample, {{"export_manifest.json", Manifest(NamesOf(reversed))}}),
         Joined(reversed),
         {}},
        {"zip_in_a_folder_with_junk",
         Form::Zip,
         Plus(Plus(Numbered("edge-cases.json", 3, "Export 2026/"),
                   {{"Export 2026/export_manifest.json", Manifest(NamesOf(edge))},
                    {"__MACOSX/Export 2026/._conversations-000.json", "\x00\x05\x16\x07"},
                    {"Export 2026/old/conversations.json", "[]"}}),
              junk),
         edgeText,
         {}},
        {"zip_with_an_empty_numbered_file", Form::Zip, withEmpty, sampleText, {}},
        {"unpacked_folder",
         Form::Folder,
         Plus(Plus(edge, junk), {{"export_manifest.json", Manifest(NamesOf(edge))}}),
         edgeText,
         {}},
        {"unpacked_manifest", Form::Manifest, Plus(sample, {manifest}), sampleText, {}},

        {"zip_manifest_names_a_missing_file",
         Form::Zip,
         {sample[0], sample[2], manifest},
         {},
         QStringLiteral("ZIP アーカイブ「%1」を読めません: エクスポートの目録 (export_manifest.json) にある"
                        "「conversations-001.json」がありません。エクスポートの一部が欠けています")},
        {"folder_numbering_with_a_gap",
         Form::Folder,
         {sample[0], sample[2]},
         {},
         QStringLiteral("「%1」を開けません: 「conversations-001.json」がありません。"
                        "番号の続く会話ファイルが途中で欠けています")},
        {"zip_numbered_file_not_utf8",
         Form::Zip,
         notUtf8,
         {},
         QStringLiteral("ZIP アーカイブ「%1」のメンバー「conversations-001.json」を読めません: ファイルが UTF-8 "
                        "のテキストではありません: バイトオフセット 3 に UTF-8 として読めないバイト列があります")},
        {"folder_numbered_file_not_json",
         Form::Folder,
         notJson,
         {},
         QStringLiteral("「%1/conversations-002.json」を読めません: JSON parse error")},
        {"zip_numbered_file_root_not_array",
         Form::Zip,
         rootObject,
         {},
         QStringLiteral("ZIP アーカイブ「%1」のメンバー「conversations-001.json」を読めません: "
                        "ルートが配列ではありません")},
        {"folder_manifest_climbs_out",
         Form::Manifest,
         Plus(sample, {{"export_manifest.json", Manifest({"../conversations-000.json"})}}),
         {},
         QStringLiteral("「%1/export_manifest.json」を開けません: エクスポートの目録 (export_manifest.json) にある"
                        "「../conversations-000.json」はエクスポートのフォルダーの外を指しています。"
                        "このエクスポートは読みません")},
    };
}

// Every command that reads a file; show, tree and details of the last
// conversation, which lies in the last file.
QStringList Command(const QString& name, const QString& file, const QString& argument = {}) {
    // The file has to stay at index 1, where the test swaps in the single file's path. An empty
    // argument is left out and not passed as an empty string.
    QStringList command = {name, file};
    if (!argument.isEmpty()) command << argument;
    return command;
}

// Makes the parent folders first, so the target folder need not exist. A failed ASSERT leaves only
// this function, and the caller goes on. The file is closed on return, so a command run afterwards
// finds all its bytes.
void Write(const QString& path, const std::string& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

class SplitExportTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SplitExportTest, PrintsWhatOneFilePrintsOrNamesTheFileAtFault) {
    const LayoutCase& row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString opened;
    QString named;  // what %1 stands for in the message
    if (row.form == Form::Zip) {
        std::vector<ZipEntry> entries(row.files.size());
        for (std::size_t k = 0; k < row.files.size(); ++k) {
            entries[k].name = row.files[k].name;
            entries[k].data = row.files[k].data;
        }
        opened = named = dir.filePath(QStringLiteral("export.zip"));
        const std::string zip = BuildZip(entries);
        Write(opened, zip);
        // Nothing is written when the variable is unset or empty. The row zip_with_manifest
        // becomes reads-split-with_manifest.zip, and zip_manifest_names_a_missing_file becomes
        // broken-split-manifest_names_a_missing_file.zip.
        if (const char* seeds = std::getenv("PARLEYDECK_WRITE_ZIP_SEEDS"); seeds && *seeds)
            // A member read whole whose text is at fault is a readable archive.
            Write(QString::fromLocal8Bit(seeds) +
                      (row.sameAs.empty() && !row.problem.contains(QStringLiteral("のメンバー"))
                           ? QStringLiteral("/broken-split-")
                           : QStringLiteral("/reads-split-")) +
                      QString::fromLatin1(row.name).mid(4) + QStringLiteral(".zip"),
                  zip);
    } else {
        const QString folder = dir.filePath(QStringLiteral("export"));
        for (const File& file : row.files) Write(folder + u'/' + QString::fromStdString(file.name), file.data);
        opened = row.form == Form::Folder ? folder : folder + QStringLiteral("/export_manifest.json");
        // Stays the folder even when the manifest is opened, because the messages add the file's
        // name after "%1/" themselves.
        named = folder;
    }
    // Lies beside the export folder and not in it, so it cannot become part of the layout being
    // read.
    const QString single = dir.filePath(QStringLiteral("single.json"));
    if (!row.sameAs.empty()) Write(single, row.sameAs);

    const CliRun listed = RunCli(Command(QStringLiteral("list"), row.sameAs.empty() ? opened : single));
    // The list ends with a line break, so field -1 is empty and -2 is the last line:
    // "0\ta\n1\tb\n" gives "1\tb", whose first column is "1". A broken layout prints no list, and
    // the commands below then take "0", as an empty argument would be dropped.
    const QString last = QString::fromUtf8(listed.out).section(u'\n', -2, -2).section(u'\t', 0, 0);
    const QStringList commands[] = {
        Command(QStringLiteral("list"), opened),
        Command(QStringLiteral("show"), opened, last.isEmpty() ? QStringLiteral("0") : last),
        Command(QStringLiteral("tree"), opened, last.isEmpty() ? QStringLiteral("0") : last),
        Command(QStringLiteral("details"), opened, last.isEmpty() ? QStringLiteral("0") : last),
        Command(QStringLiteral("search"), opened, QStringLiteral("the")),
    };
    for (const QStringList& command : commands) {
        const CliRun split = RunCli(command);
        const std::string what = command.join(u' ').toStdString();
        if (!row.sameAs.empty()) {
            QStringList onSingle = command;
            onSingle[1] = single;
            const CliRun whole = RunCli(onSingle);
            // The single file has to be read without error first, or two runs failing alike would
            // pass as equal.
            ASSERT_EQ(whole.exitCode, 0) << what;
            EXPECT_EQ(split.out.toStdString(), whole.out.toStdString()) << what;
            // stderr has to match as well, so a remark made only about the split files fails the
            // row.
            EXPECT_EQ(split.err.toStdString(), whole.err.toStdString()) << what;
            EXPECT_EQ(split.exitCode, 0) << what;
        } else {
            EXPECT_EQ(split.out.toStdString(), "") << what;
            // Each command, search included, has to give this one message and its line break, with
            // nothing before or after it.
            EXPECT_EQ(split.err.toStdString(), (row.problem.arg(named) + u'\n').toStdString()) << what;
            EXPECT_EQ(split.exitCode, 1) << what;
        }
    }
}

// ValuesIn copies the rows, so the vector that LayoutCases() returns may go once the suite is set
// up.
INSTANTIATE_TEST_SUITE_P(Layouts, SplitExportTest, ::testing::ValuesIn(LayoutCases()), test::CaseName());

}  // namespace
}  // namespace pd::test

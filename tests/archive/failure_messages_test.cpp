// Every text the program itself gives for a file it cannot load, against its
// cause, as the load hands it to the window's error box and to the companion
// tool's standard error; and every text of a failed export. (The archive's
// damage of every kind has its own table in the companion's archive tests.)
#include "archive/conversation_archive.h"
#include "base/errno_text.h"
#include "base/failure.h"
#include "exporter/page_exporter.h"
#include "zip_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace pd {
namespace {

// One row of the table: make prepares the cause on disk, act (or a plain load) runs into it, and
// the failure's text must equal message exactly.
struct MessageCase {
    // Also the suffix of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* cause;
    // Makes the file in `dir` and gives its path.
    std::function<QString(const QTemporaryDir& dir)> make;
    // The text, with %1 standing for the path.
    QString message;
    // What fails; by default loading the path.
    std::function<void(const QString& path)> act = {};
};

// Lets GoogleTest print a row by its cause rather than as the raw bytes of the struct.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.cause; }

// Gives an empty path when the file cannot be opened, which the test's check of the path turns
// into a failure where a row returns it unchanged.
QString Write(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    // The length is passed explicitly because ZIP bytes can hold zeros, which would end a C string
    // early.
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

// An unpacked export of two numbered files, the second `second`, and a
// manifest listing `listed`; gives the folder.
QString Unpacked(const QTemporaryDir& dir, const std::string& second, const std::string& listed) {
    // The first file is always a valid empty array, so whatever goes wrong comes from the second
    // file, the manifest or a file the row adds.
    Write(dir, "conversations-000.json", "[]");
    // An empty `second` means no second file at all, not an empty one.
    if (!second.empty()) Write(dir, "conversations-001.json", second);
    // `listed` goes into the JSON as it stands, so the caller writes the quotes and commas itself.
    // Empty means no manifest.
    if (!listed.empty())
        Write(dir, "export_manifest.json", R"({"logical_files":{"conversations.json":{"files":[)" + listed + "]}}}");
    return dir.path();
}

std::string Archive(test::ZipEntry member) { return test::BuildZip({std::move(member)}); }

// The data is a real export, so a row changes one thing, such as the name, the method or the CRC,
// and the failure can be put down to that. Method 8 is deflate in the ZIP format.
test::ZipEntry Member(const char* name, std::uint16_t method = 8) {
    test::ZipEntry e;
    e.name = name;
    e.data = test::ReadTestData("sample-small.json");
    e.method = method;
    return e;
}

// Asks the C library instead of spelling the words out, so the expected text follows the wording
// of the system the test runs on.
QString SystemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Exports a small export file, written in a folder of its own, into
// `folder` ("-": standard output, without --index).
void Export(const QString& folder, bool force, bool update = false) {
    // Separate from the row's own folder, so the input never appears among the files the export
    // finds at its target. It is removed when this function ends.
    QTemporaryDir dir;
    const QString exportFile = dir.filePath(QStringLiteral("e.json"));
    QFile file(exportFile);
    // Not a Failure, so the test's catch does not take it for the message under test; a broken
    // setup fails the test instead.
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the export file");
    file.write(QByteArray::fromStdString(test::ReadTestData("sample-small.json")));
    // Closing writes out what QFile still buffers; the load below opens the file by its path and
    // would otherwise miss it.
    file.close();
    const std::unique_ptr<ConversationArchive> archive = ConversationArchive::load(exportFile);
    ExporterOptions options;
    options.folder = folder;
    options.force = force;
    options.update = update;
    ExportPages(*archive, exportFile, options, {}, [](std::string_view) {});
}

// These three fit the one-argument act of a row and differ only in the options: neither flag,
// force, or update.
void ExportInto(const QString& folder) { Export(folder, false); }
void ExportReplacingInto(const QString& folder) { Export(folder, true); }
void ExportUpdating(const QString& folder) { Export(folder, false, true); }

// A folder holding files named as the export's.
QString FolderHolding(const QTemporaryDir& dir, const char* folder, std::initializer_list<const char*> names) {
    // Keep the folder name ASCII: it is read as UTF-8 here but as Latin-1 in Write, and the two
    // would then name different folders.
    const QString path = dir.filePath(QString::fromUtf8(folder));
    QDir().mkpath(path);
    // Write joins the name to the temporary folder, so "out" and "index.md" become out/index.md
    // below it. The folder has to exist by then, since opening a file does not create one.
    for (const char* name : names) Write(dir, (std::string(folder) + '/' + name).c_str(), "mine");
    return path;
}

class FailureMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(FailureMessages, SayWhatHappened) {
    // Lives until the test ends, so the files are still there while the load or export runs.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = GetParam().make(dir);
    ASSERT_FALSE(path.isEmpty());
    try {
        // An empty std::function tests false, so rows that give no act load the path.
        if (GetParam().act) {
            GetParam().act(path);
        } else {
            (void)ConversationArchive::load(path);
        }
        // Reached only when nothing was thrown; without it a load that wrongly succeeds would
        // pass.
        ADD_FAILURE() << "did not fail";
    } catch (const Failure& e) {
        // The path is filled in by a single arg call, which does not look again at the text it
        // inserts. For a folder named "50%1 %2 off" the markers in the name therefore stay as they
        // are. Messages without %1 skip the call, as arg warns when it has nothing to replace.
        const QString expected = GetParam().message.contains(u"%1") ? GetParam().message.arg(path) : GetParam().message;
        EXPECT_EQ(e.message().toStdString(), expected.toStdString());
    }
}

// The byte offsets in the UTF-8 rows count from 0. In "[1,\xFF 2]" the bytes [ 1 , take 0 to 2, so
// the bad byte is at 3. In "[\"abc \xE3\x81" the byte E3 is at 6 and begins a three-byte character
// of which only two bytes are there, so the text counts as cut short. With 41 after E3, which
// cannot continue a character, the same offset is reported as unreadable bytes instead.
INSTANTIATE_TEST_SUITE_P(
    Causes, FailureMessages,
    testing::Values(
        MessageCase{"missing", [](const QTemporaryDir& d) { return d.filePath(QStringLiteral("none.json")); },
                    QStringLiteral("「%1」を開けません: ファイルまたはフォルダーがありません")},
        // A reason without words of ours is the system's own.
        MessageCase{"file_on_the_way",
                    [](const QTemporaryDir& d) { return Write(d, "a.json", "[]") + QStringLiteral("/b.json"); },
                    QStringLiteral("「%1」を開けません: ") + SystemReason(ENOTDIR)},
        MessageCase{"folder", [](const QTemporaryDir& d) { return d.path(); },
                    QStringLiteral("「%1」を開けません: フォルダーです。エクスポートファイルを選んでください")},
        MessageCase{"device", [](const QTemporaryDir&) { return QStringLiteral("/dev/zero"); },
                    QStringLiteral("「%1」を開けません: 文字デバイスです。エクスポートファイルを選んでください")},
        MessageCase{"not_utf8", [](const QTemporaryDir& d) { return Write(d, "a.json", "[1,\xFF 2]"); },
                    QStringLiteral("ファイルが UTF-8 のテキストではありません: バイトオフセット 3 に UTF-8 "
                                   "として読めないバイト列があります")},
        MessageCase{"cut_in_a_character", [](const QTemporaryDir& d) { return Write(d, "a.json", "[\"abc \xE3\x81"); },
                    QStringLiteral("ファイルが UTF-8 のテキストではありません: バイトオフセット 6 から末尾までが"
                                   "文字の途中で終わっています。ファイルが途中で切れているようです")},
        MessageCase{"bad_byte_at_the_end", [](const QTemporaryDir& d) { return Write(d, "a.json", "[\"abc \xE3\x41"); },
                    QStringLiteral("ファイルが UTF-8 のテキストではありません: バイトオフセット 6 に UTF-8 "
                                   "として読めないバイト列があります")},
        MessageCase{"not_json", [](const QTemporaryDir& d) { return Write(d, "a.json", "[1,"); },
                    QStringLiteral("JSON parse error")},
        MessageCase{"root_not_array", [](const QTemporaryDir& d) { return Write(d, "a.json", "{}"); },
                    QStringLiteral("ルートが配列ではありません")},
        MessageCase{"archive_without_export",
                    [](const QTemporaryDir& d) { return Write(d, "a.zip", Archive(Member("photos/a.json"))); },
                    QStringLiteral("ZIP アーカイブ「%1」に conversations.json がありません。エクスポートの ZIP "
                                   "ファイルを選んでください")},
        MessageCase{"encrypted_member",
                    [](const QTemporaryDir& d) {
                        test::ZipEntry e = Member("conversations.json");
                        e.encrypted = true;
                        return Write(d, "a.zip", Archive(e));
                    },
                    QStringLiteral("ZIP アーカイブ「%1」を読めません: メンバー「conversations.json」は暗号化されて"
                                   "います。暗号化されていない ZIP ファイルを選んでください")},
        MessageCase{
            "unknown_method",
            [](const QTemporaryDir& d) { return Write(d, "a.zip", Archive(Member("conversations.json", 7))); },
            QStringLiteral("ZIP アーカイブ「%1」を読めません: メンバー「conversations.json」は 不明な方式 (方式 "
                           "7) で圧縮されています。読めるのは無圧縮 (stored) と deflate のメンバーだけです")},
        MessageCase{
            "damaged_member",
            [](const QTemporaryDir& d) {
                // The data is left as it was and only the CRC is set, to a value the data does not
                // give, so the message must speak of the CRC.
                test::ZipEntry e = Member("conversations.json");
                e.crc = 1;
                return Write(d, "a.zip", Archive(e));
            },
            QStringLiteral("ZIP アーカイブ「%1」は壊れています: メンバー「conversations.json」の CRC が合いません")},
        MessageCase{
            "archive_cut_short",
            [](const QTemporaryDir& d) {
                // A ZIP file's central directory stands at its end, so the first half has lost it
                // and the members can no longer be listed.
                const std::string whole = Archive(Member("conversations.json"));
                return Write(d, "a.zip", whole.substr(0, whole.size() / 2));
            },
            QStringLiteral("ZIP アーカイブ「%1」は壊れているか途中で切れています: 中央ディレクトリを読めません")},
        // An export split over numbered files names the file at fault.
        MessageCase{"split_file_missing",
                    [](const QTemporaryDir& d) {
                        // The manifest lists two files, but the empty second argument leaves only
                        // conversations-000.json on disk, so 001 is the one named as missing.
                        return Unpacked(d, "", R"("conversations-000.json","conversations-001.json")");
                    },
                    QStringLiteral("「%1」を開けません: エクスポートの目録 (export_manifest.json) にある"
                                   "「conversations-001.json」がありません。エクスポートの一部が欠けています")},
        MessageCase{"split_numbering_gap",
                    [](const QTemporaryDir& d) {
                        // With 000 and 001 from Unpacked the numbers are 0, 1 and 3, so the
                        // message names 002. There is no manifest here; the gap shows from the
                        // file names alone.
                        Write(d, "conversations-003.json", "[]");
                        return Unpacked(d, "[]", "");
                    },
                    QStringLiteral("「%1」を開けません: 「conversations-002.json」がありません。"
                                   "番号の続く会話ファイルが途中で欠けています")},
        MessageCase{"split_manifest_outside",
                    [](const QTemporaryDir& d) { return Unpacked(d, "[]", R"("/etc/hostname")"); },
                    QStringLiteral("「%1」を開けません: エクスポートの目録 (export_manifest.json) にある"
                                   "「/etc/hostname」はエクスポートのフォルダーの外を指しています。"
                                   "このエクスポートは読みません")},
        MessageCase{"split_file_not_utf8", [](const QTemporaryDir& d) { return Unpacked(d, "[1,\xFF 2]", ""); },
                    QStringLiteral("「%1/conversations-001.json」を読めません: ファイルが UTF-8 のテキストでは"
                                   "ありません: バイトオフセット 3 に UTF-8 として読めないバイト列があります")},
        MessageCase{"split_file_not_json", [](const QTemporaryDir& d) { return Unpacked(d, "[1,", ""); },
                    QStringLiteral("「%1/conversations-001.json」を読めません: JSON parse error")},
        MessageCase{"split_root_not_array", [](const QTemporaryDir& d) { return Unpacked(d, "{}", ""); },
                    QStringLiteral("「%1/conversations-001.json」を読めません: ルートが配列ではありません")},
        MessageCase{"split_two_of_one_number",
                    [](const QTemporaryDir& d) {
                        // 01 and 001 are both number 1. The message names the two files rather
                        // than choosing one.
                        Write(d, "conversations-01.json", "[]");
                        return Unpacked(d, "[]", "");
                    },
                    QStringLiteral("「%1」を開けません: 「conversations-001.json」と「conversations-01.json」が"
                                   "同じ番号です。どちらの会話を読むか決められません")},
        MessageCase{"manifest_without_export",
                    [](const QTemporaryDir& d) { return Write(d, "export_manifest.json", "{}"); },
                    QStringLiteral("「%1」を開けません: 同じフォルダーに conversations.json も番号付きの会話ファイル"
                                   "もありません")},
        // Exports: %1 is the folder given.
        MessageCase{"export_folder_under_a_file",
                    [](const QTemporaryDir& d) { return Write(d, "file", "x") + QStringLiteral("/pages"); },
                    QStringLiteral("フォルダー「%1」を作れません: ") + SystemReason(ENOTDIR), ExportInto},
        MessageCase{"export_would_replace_a_file",
                    [](const QTemporaryDir& d) { return FolderHolding(d, "out", {"index.md"}); },
                    QStringLiteral("フォルダー「%1」にはすでに「index.md」があります。何も書き込んでいません "
                                   "(--force を付けると置き換えます)"),
                    ExportInto},
        MessageCase{"export_would_replace_files",
                    [](const QTemporaryDir& d) {
                        // Both names are ones this export would write. The message names one and
                        // counts the rest, so two files give the page's name and "1 more",
                        // although index.md is listed first here.
                        return FolderHolding(d, "out", {"index.md", "2025-06-28 Sales by region.md"});
                    },
                    QStringLiteral("フォルダー「%1」にはすでに「2025-06-28 Sales by region.md」ほか 1 個の書き込む"
                                   "ファイルがあります。何も書き込んでいません (--force を付けると置き換えます)"),
                    ExportInto},
        // A path holding "%1" and "%2" is named as it is, never filled in.
        MessageCase{"export_path_holding_percent_signs",
                    [](const QTemporaryDir& d) { return FolderHolding(d, "50%1 %2 off", {"index.md"}); },
                    QStringLiteral("フォルダー「%1」にはすでに「index.md」があります。何も書き込んでいません "
                                   "(--force を付けると置き換えます)"),
                    ExportInto},
        MessageCase{"export_path_holding_percent_signs_and_a_reason",
                    [](const QTemporaryDir& d) {
                        // A folder stands where index.md should go. Force lets the export past the
                        // check for existing files, so the failure comes from the writing itself,
                        // and the path in it still holds its percent signs.
                        const QString folder = d.filePath(QStringLiteral("50%1 %2 off"));
                        QDir().mkpath(folder + QStringLiteral("/index.md"));
                        return folder;
                    },
                    QStringLiteral("「%1/index.md」を書き込めません: フォルダーです"), ExportReplacingInto},
        // A page an earlier version wrote carries no record of what was written.
        MessageCase{"update_over_pages_without_a_record",
                    [](const QTemporaryDir& d) {
                        QDir().mkpath(d.filePath(QStringLiteral("out")));
                        // Three files are written but the message counts one page. This one has
                        // both a title and an id in its front matter, index.md has no front
                        // matter, and notes.md has a title but no id.
                        Write(d, "out/2025-06-28 Sales by region.md",
                              "---\ntitle: \"Sales by region\"\nid: \"afc46356\"\n---\n\n# Sales by region\n");
                        Write(d, "out/index.md", "# Conversations\n");
                        Write(d, "out/notes.md", "---\ntitle: \"Mine\"\n---\n");
                        return d.filePath(QStringLiteral("out"));
                    },
                    QStringLiteral("フォルダー「%1」には以前の版で書かれたページが 1 個あり (「2025-06-28 Sales by "
                                   "region.md」など)、--update では扱えません。何も書き込んでいません (一度 --force "
                                   "で書き直すと扱えます)"),
                    ExportUpdating},
        MessageCase{"export_one_page_to_standard_output_without_index",
                    [](const QTemporaryDir&) { return QStringLiteral("-"); },
                    QStringLiteral("標準出力には会話を 1 つだけ書き出せます。--index で選んでください"), ExportInto}),
    [](const testing::TestParamInfo<MessageCase>& row) { return std::string(row.param.cause); });

// The system's reasons a user meets, in the message a file that cannot be
// opened gets; most cannot be caused on purpose by a test.
struct ReasonCase {
    // Used as the test's name too, under the same rule as in MessageCase.
    const char* cause;
    // The errno value to be put into words; no system call has to fail with it.
    int err;
    QString message;
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.cause; }

class SystemReasons : public testing::TestWithParam<ReasonCase> {};

// Builds the error directly from the errno value, so reasons such as a full disk or too many open
// files are covered without bringing them about.
TEST_P(SystemReasons, SayWhatHappenedInJapanese) {
    // Only a name to appear in the message; no such file needs to exist.
    const QString path = QStringLiteral("/d/a.json");
    EXPECT_EQ(FileOpenError(path, ErrnoText(GetParam().err)).message().toStdString(),
              GetParam().message.arg(path).toStdString());
}

// Rows with Japanese text fix the program's own wording, and the last one shows that an errno
// without such wording falls back to strerror's. A folder gets only the bare reason here, while
// the load in the table above adds advice to choose an export file.
INSTANTIATE_TEST_SUITE_P(
    Reasons, SystemReasons,
    testing::Values(
        ReasonCase{"no_such_file", ENOENT, QStringLiteral("「%1」を開けません: ファイルまたはフォルダーがありません")},
        ReasonCase{"permission_denied", EACCES, QStringLiteral("「%1」を開けません: アクセスが拒否されました")},
        ReasonCase{"is_a_folder", EISDIR, QStringLiteral("「%1」を開けません: フォルダーです")},
        ReasonCase{"no_space", ENOSPC, QStringLiteral("「%1」を開けません: ディスクに空きがありません")},
        ReasonCase{"too_many_open_files", EMFILE, QStringLiteral("「%1」を開けません: 開いているファイルが多すぎます")},
        ReasonCase{"input_output_error", EIO, QStringLiteral("「%1」を開けません: 入出力エラーが起きました")},
        ReasonCase{"file_too_large", EFBIG, QStringLiteral("「%1」を開けません: ファイルが大きすぎます")},
        ReasonCase{"read_only_file_system", EROFS,
                   QStringLiteral("「%1」を開けません: 読み取り専用のファイルシステムです")},
        // Any other reason stays the system's own.
        ReasonCase{"name_too_long", ENAMETOOLONG, QStringLiteral("「%1」を開けません: ") + SystemReason(ENAMETOOLONG)}),
    [](const testing::TestParamInfo<ReasonCase>& row) { return std::string(row.param.cause); });

}  // namespace
}  // namespace pd

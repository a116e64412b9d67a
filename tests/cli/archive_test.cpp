// Zip archives made here from the fixtures: a readable one prints exactly
// what its conversations.json prints as a bare file, failures included; a
// broken one gets its own message and exit code 1.
//
// PARLEYDECK_WRITE_ZIP_SEEDS=DIR also writes every archive into DIR, named
// reads-<case>.zip or broken-<case>.zip: the archive fuzzer's seeds in
// fuzz/corpus/zip come from there.

#include "cli_run.h"
#include "table_rows.h"
#include "zip_builder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>

namespace pd::test {
namespace {

// One row of the table below. A non-null sameAs makes the row readable and leaves problem unused;
// a null one makes it broken, and problem must then hold the rest of the message exactly.
struct ArchiveCase {
    const char* name;
    std::vector<ZipEntry> entries;
    const char* sameAs;                        // readable: prints what this fixture prints
    QString problem;                           // broken: the message after 'ZIP アーカイブ「PATH」'
    std::function<void(std::string&)> damage;  // applied to the finished archive
};

using test::PrintTo;

// The bytes come from a fixture, so a bare run on the same fixture gives the expected output. The
// method is ZIP's own number: 8 is deflate, 0 is stored, and the bzip2 row passes 12.
ZipEntry FixtureMember(std::string name, const char* fixture, std::uint16_t method = 8) {
    ZipEntry e;
    e.name = std::move(name);
    e.data = ReadTestData(fixture);
    e.method = method;
    return e;
}

// The body is not JSON, so a reader that picked such a member by mistake would not print the
// expected text.
ZipEntry Other(std::string name) {
    ZipEntry e;
    e.name = std::move(name);
    e.data = "<html><body>not the export</body></html>";
    return e;
}

// Takes the entry by value, so one shared sample can serve many rows without a change in one
// reaching another. The change runs after the data is filled in and may compute from it, as
// e.data.size() + 100 does.
ZipEntry With(ZipEntry e, const std::function<void(ZipEntry&)>& change) {
    change(e);
    return e;
}

// The opening shared by the messages about a damaged member. A caller fills in the numbers in what
// beforehand, since the test later inserts the result as plain text.
QString Damaged(const QString& what) { return QStringLiteral("は壊れています: メンバー「conversations.json」") + what; }

// Readable rows come first, then the broken ones. Sizes that depend on the fixture are computed,
// so the table still holds when sample-small.json changes; sizes a row sets itself, such as 10 or
// 1 << 30, are written out in the message.
std::vector<ArchiveCase> Cases() {
    const ZipEntry sample = FixtureMember("conversations.json", "sample-small.json");
    const ZipEntry sampleStored = FixtureMember("conversations.json", "sample-small.json", 0);
    // The true unpacked size. With a fixture of 1000 bytes, size_too_big would claim 1100 and
    // expect both numbers in its message, while size_too_small would claim 999 and expect only
    // that.
    const auto bytes = static_cast<qulonglong>(sample.data.size());
    // The compressed size the messages quote. It is right only as long as BuildZip stores what
    // Deflate gives for the same bytes.
    const auto deflated = static_cast<qulonglong>(Deflate(sample.data).size());
    // Expected when no member has the exact file name: another letter case, a prefix, a suffix or
    // a folder of that name does not count.
    const QString noMember =
        QStringLiteral("に conversations.json がありません。エクスポートの ZIP ファイルを選んでください");
    const QString unreadable = QStringLiteral("は壊れているか途中で切れています: 中央ディレクトリを読めません");
    return {
        {"deflate", {sample}, "sample-small.json", {}, {}},
        {"stored", {sampleStored}, "sample-small.json", {}, {}},
        {"zip64", {With(sample, [](ZipEntry& e) { e.zip64 = true; })}, "sample-small.json", {}, {}},
        {"zip64_stored",
         {With(FixtureMember("conversations.json", "edge-cases.json", 0), [](ZipEntry& e) { e.zip64 = true; })},
         "edge-cases.json",
         {},
         {}},
        {"in_a_folder",
         {Other("Export 2025/chat.html"), FixtureMember("Export 2025/conversations.json", "edge-cases.json"),
          Other("Export 2025/images/a.png")},
         "edge-cases.json",
         {},
         {}},
        {"shallower_wins",
         {FixtureMember("a/b/conversations.json", "empty-array.json"),
          FixtureMember("x/conversations.json", "sample-small.json")},
         "sample-small.json",
         {},
         {}},
        {"top_level_wins",
         {FixtureMember("x/conversations.json", "empty-array.json"),
          FixtureMember("conversations.json", "sample-small.json")},
         "sample-small.json",
         {},
         {}},
        {"equal_depth_first_wins",
         {FixtureMember("a/conversations.json", "sample-small.json"),
          FixtureMember("b/conversations.json", "empty-array.json")},
         "sample-small.json",
         {},
         {}},
        {"member_not_utf8", {FixtureMember("conversations.json", "not-utf8.json")}, "not-utf8.json", {}, {}},
        {"member_empty", {FixtureMember("conversations.json", "empty.json")}, "empty.json", {}, {}},
        {"member_root_object",
         {FixtureMember("conversations.json", "root-object.json", 0)},
         "root-object.json",
         {},
         {}},
        {"member_bom_cr", {FixtureMember("conversations.json", "bom-cr-only.json")}, "bom-cr-only.json", {}, {}},

        {"no_member",
         {Other("Conversations.json"), Other("conversations.json.bak"), Other("old-conversations.json"),
          Other("conversations.json/readme.txt"), Other("chat.html")},
         nullptr,
         noMember,
         {}},
        {"no_members_at_all", {}, nullptr, noMember, {}},
        {"cut_in_half", {sample}, nullptr, unreadable, [](std::string& z) { z.resize(z.size() / 2); }},
        {"end_record_cut", {sample}, nullptr, unreadable, [](std::string& z) { z.resize(z.size() - 5); }},
        {"central_directory_garbled",
         {sample, Other("chat.html")},
         nullptr,
         unreadable,
         [](std::string& z) { z[z.rfind(std::string("PK\x01\x02", 4))] = 'X'; }},
        {"central_directory_miscounted",
         {sample, Other("chat.html")},
         nullptr,
         QStringLiteral("は壊れています: 中央ディレクトリが中身と合いません"),
         [](std::string& z) { ++z[z.size() - 10]; }},  // its size, one byte more
        {"size_too_big",
         {With(sample, [](ZipEntry& e) { e.size = e.data.size() + 100; })},
         nullptr,
         Damaged(QStringLiteral("を展開すると %1 バイトになり、ヘッダーの示す %2 バイトと合いません")
                     .arg(bytes)
                     .arg(bytes + 100)),
         {}},
        {"size_too_small",
         {With(sample, [](ZipEntry& e) { e.size = e.data.size() - 1; })},
         nullptr,
         Damaged(QStringLiteral("を展開するとヘッダーの示す %1 バイトを超えます").arg(bytes - 1)),
         {}},
        {"size_beyond_deflate",
         {With(sample,
               [](ZipEntry& e) {
                   // A 32-bit size field ends at 4294967295, so a claim of 2^40 needs the 64-bit
                   // one.
                   e.zip64 = true;
                   // The operand must be 64 bits wide, as shifting an int by 40 is undefined. The
                   // result is 1099511627776, the number in the message. Deflate expands at most
                   // about 1032 to 1, so that much would take about a gigabyte of compressed data.
                   e.size = std::uint64_t{1} << 40;
               })},
         nullptr,
         Damaged(QStringLiteral("のサイズ 1099511627776 バイトは圧縮データ %1 バイトから展開できる大きさを超えています")
                     .arg(deflated)),
         {}},
        {"stored_sizes_differ",
         {With(sampleStored, [](ZipEntry& e) { e.size = 10; })},
         nullptr,
         Damaged(QStringLiteral("は無圧縮ですが、ヘッダーの示すサイズが 10 バイトと %1 バイトで食い違っています")
                     .arg(bytes)),
         {}},
        {"compressed_size_beyond_archive",
         {With(sample, [](ZipEntry& e) { e.compressedSize = 1u << 30; })},
         nullptr,
         Damaged(QStringLiteral("の圧縮サイズ 1073741824 バイトがアーカイブ全体より大きくなっています")),
         {}},
        {"compressed_size_too_long",
         {With(sample, [](ZipEntry& e) { e.compressedSize = Deflate(e.data).size() + 20; }), Other("chat.html")},
         nullptr,
         Damaged(QStringLiteral("の圧縮データが %1 バイトで終わり、ヘッダーの示す %2 バイトと合いません")
                     .arg(deflated)
                     .arg(deflated + 20)),
         {}},
        {"compressed_size_too_short",
         {With(sample, [](ZipEntry& e) { e.compressedSize = Deflate(e.data).size() / 2; })},
         nullptr,
         Damaged(QStringLiteral("のデータを展開できません")),
         {}},
        {"not_deflate_data",
         {With(Other("conversations.json"),
               [](ZipEntry& e) {
                   // Deflate reads bits from the low end: 0xFF gives a last-block flag of 1 and
                   // then the type 11, which the format reserves, so inflating must fail at the
                   // first block.
                   e.data = std::string(16, '\xFF');  // a block of the reserved type
                   e.raw = true;
               })},
         nullptr,
         Damaged(QStringLiteral("のデータを展開できません")),
         {}},
        {"crc_mismatch",
         {With(sample, [](ZipEntry& e) { e.crc = 0x12345678; })},
         nullptr,
         Damaged(QStringLiteral("の CRC が合いません")),
         {}},
        {"stored_crc_mismatch",
         {With(sampleStored, [](ZipEntry& e) { e.crc = 1; })},
         nullptr,
         Damaged(QStringLiteral("の CRC が合いません")),
         {}},
        {"encrypted",
         {With(sample, [](ZipEntry& e) { e.encrypted = true; })},
         nullptr,
         QStringLiteral("を読めません: メンバー「conversations.json」は暗号化されています。暗号化されていない ZIP "
                        "ファイルを選んでください"),
         {}},
        {"bzip2",
         {FixtureMember("conversations.json", "sample-small.json", 12)},
         nullptr,
         QStringLiteral("を読めません: メンバー「conversations.json」は bzip2 (方式 12) で圧縮されています。"
                        "読めるのは無圧縮 (stored) と deflate のメンバーだけです"),
         {}},
    };
}

// Every command that reads a file, once each.
const QStringList kCommands[] = {
    {QStringLiteral("list")},
    {QStringLiteral("show"), QStringLiteral("0")},
    {QStringLiteral("tree"), QStringLiteral("1")},
    {QStringLiteral("details"), QStringLiteral("0")},
    {QStringLiteral("search"), QStringLiteral("the")},
};

// Puts the file right after the command word: show 0 becomes show FILE 0, and list, with nothing
// after it, becomes list FILE. The parameter is a copy, so kCommands stays as it is.
QStringList WithFile(QStringList command, const QString& file) {
    command.insert(1, file);
    return command;
}

class ArchiveTest : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(ArchiveTest, PrintsWhatTheBareExportPrintsOrSaysWhatIsWrong) {
    const ArchiveCase& row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(row.name) + QStringLiteral(".zip"));
    std::string archive = BuildZip(row.entries);
    // Damage comes after building, since it edits the finished bytes. The check is needed because
    // calling an empty std::function throws.
    if (row.damage) row.damage(archive);
    QStringList copies = {path};
    // An empty value counts as unset. The folder must exist already: QFile does not create it, and
    // the failed open below would stop the test.
    if (const char* seeds = std::getenv("PARLEYDECK_WRITE_ZIP_SEEDS"); seeds && *seeds) {
        copies << QString::fromLocal8Bit(seeds) +
                      (row.sameAs ? QStringLiteral("/reads-") : QStringLiteral("/broken-")) +
                      QString::fromLatin1(row.name) + QStringLiteral(".zip");
    }
    for (const QString& copy : copies) {
        // Declared inside the loop so that the file is flushed and closed before the tool opens
        // it.
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << copy.toStdString();
        out.write(archive.data(), static_cast<qint64>(archive.size()));
    }

    for (const QStringList& command : kCommands) {
        // The archive is given by its full path, while the fixture name below is resolved against
        // the folder RunCli sets.
        const CliRun zipped = RunCli(WithFile(command, path));
        const std::string what = command.join(u' ').toStdString();
        if (row.sameAs) {
            const CliRun bare = RunCli(WithFile(command, QString::fromLatin1(row.sameAs)));
            // Two crashes would both give -1 and compare equal, so the bare run must have ended
            // normally. Any code from 0 up will do, since the tool may refuse the fixture itself.
            ASSERT_GE(bare.exitCode, 0) << what;
            EXPECT_EQ(zipped.out.toStdString(), bare.out.toStdString()) << what;
            EXPECT_EQ(zipped.err.toStdString(), bare.err.toStdString()) << what;
            EXPECT_EQ(zipped.exitCode, bare.exitCode) << what;
        } else {
            EXPECT_EQ(zipped.out.toStdString(), "") << what;
            // Both values go into one arg call, so a %2 inside the path is not taken for a
            // placeholder.
            EXPECT_EQ(zipped.err.toStdString(),
                      QStringLiteral("ZIP アーカイブ「%1」%2\n").arg(path, row.problem).toStdString())
                << what;
            EXPECT_EQ(zipped.exitCode, 1) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Archives, ArchiveTest, ::testing::ValuesIn(Cases()), test::CaseName());

}  // namespace
}  // namespace pd::test

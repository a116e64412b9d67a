// parleydeck-cli export --update, run as a program: downloads of small
// exports brought one after another into one folder, each scenario checked
// against the folder that one fresh export of the conversations it should
// hold gives.

#include "cli_run.h"
#include "file_bytes.h"
#include "joined.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace pd::test {
namespace {

// One version of a conversation: `messages` user and assistant turns.
struct Version {
    std::string id;
    std::string title;
    double created = 0;
    double updated = 0;
    int messages = 1;
};

using Download = std::vector<Version>;

std::string ConversationJson(const Version& v) {
    std::string mapping;
    for (int i = 1; i <= v.messages; ++i) {
        const std::string node = Join({"n", std::to_string(i)});
        const std::string parent = i == 1 ? std::string("null") : Join({"\"n", std::to_string(i - 1), "\""});
        const std::string child = i < v.messages ? Join({"\"n", std::to_string(i + 1), "\""}) : std::string();
        if (i > 1) mapping += ",";
        mapping +=
            Join({"\"", node, "\":{\"id\":\"", node, "\",\"parent\":", parent, ",\"children\":[", child,
                  "],\"message\":{\"id\":\"", node, "\",\"author\":{\"role\":\"", i % 2 == 1 ? "user" : "assistant",
                  "\"},\"content\":{\"content_type\":\"text\",\"parts\":[\"Message ", std::to_string(i), " of ",
                  v.title, "\"]}}}"});
    }
    return Join({"{\"id\":\"", v.id, "\",\"conversation_id\":\"", v.id, "\",\"title\":\"", v.title,
                 "\",\"create_time\":", std::to_string(v.created), ",\"update_time\":", std::to_string(v.updated),
                 ",\"current_node\":\"n", std::to_string(v.messages), "\",\"mapping\":{", mapping, "}}"});
}

std::string ExportJson(const Download& download) {
    std::string out = "[";
    for (std::size_t i = 0; i < download.size(); ++i) {
        if (i > 0) out += ",";
        out += ConversationJson(download[i]);
    }
    out += "]";
    return out;
}

// 2024-03-05, the day most conversations here start.
constexpr double kDay = 1709640000;

const Version kA1{"aaaa1111-0000", "Alpha", kDay, kDay + 100, 1};
const Version kA2{"aaaa1111-0000", "Alpha", kDay, kDay + 900, 3};
const Version kA2Retitled{"aaaa1111-0000", "Alpha renamed", kDay, kDay + 900, 3};
const Version kB{"bbbb2222-0000", "Beta", kDay + 3600, kDay + 3700, 2};
const Version kC1{"cccc3333-0000", "Gamma", kDay + 7200, kDay + 7300, 1};
const Version kC2{"cccc3333-0000", "Gamma", kDay + 7200, kDay + 9000, 2};
// The same date and title as kA1, another conversation.
const Version kSameName{"dddd4444-0000", "Alpha", kDay + 60, kDay + 200, 2};

struct Scenario {
    const char* name;
    std::vector<Download> downloads;  // brought into the folder in turn
    Download expected;                // the conversations the folder should hold, newest versions
    int marked = 0;                   // index entries marked as not in the latest export
    int status = 0;                   // of the last run
    // A run killed after this many pages (0: none): the run before the last.
    int killAfterPages = 0;
    // Edited by the user after the first download: the page of this
    // conversation (empty: none). It must stay, the new version beside it.
    const char* editedId = nullptr;
    // A page that the last download must leave untouched (empty: none).
    const char* untouchedId = nullptr;
    // Whether names depend on arrival (two conversations of one name):
    // the reference is then a fresh --update rather than a plain export.
    bool referenceByUpdate = false;
};

const Scenario kScenarios[] = {
    {.name = "NewConversation", .downloads = {{kA1}, {kA1, kB}}, .expected = {kA1, kB}},
    {.name = "ChangedConversation",
     .downloads = {{kA1, kB, kC1}, {kA1, kB, kC2}},
     .expected = {kA1, kB, kC2},
     .untouchedId = "aaaa1111-0000"},
    {.name = "RetitledConversation", .downloads = {{kA1, kB}, {kA2Retitled, kB}}, .expected = {kA2Retitled, kB}},
    {.name = "MissingFromInput", .downloads = {{kA1, kB, kC1}, {kB}}, .expected = {kA1, kB, kC1}, .marked = 2},
    {.name = "OlderAfterNewer", .downloads = {{kA2, kB}, {kA1, kB}}, .expected = {kA2, kB}},
    {.name = "NewerAfterOlder", .downloads = {{kA1, kB}, {kA2, kB}}, .expected = {kA2, kB}},
    {.name = "SameTimeRicherWins",
     .downloads = {{{kA1.id, "Alpha", kDay, kDay + 100, 1}}, {{kA1.id, "Alpha", kDay, kDay + 100, 2}}},
     .expected = {{kA1.id, "Alpha", kDay, kDay + 100, 2}}},
    {.name = "EditedByUser",
     .downloads = {{kA1, kB}, {kA2, kB}},
     .expected = {kA2, kB},
     .status = 3,
     .editedId = "aaaa1111-0000"},
    {.name = "SameDateAndTitleInTwoDownloads",
     .downloads = {{kA1}, {kSameName}},
     .expected = {kA1, kSameName},
     .marked = 1,
     .referenceByUpdate = true},
    {.name = "KilledBetweenPages",
     .downloads = {{kA1, kB, kC1}, {kA2, kB, kC2}, {kA2, kB, kC2}},
     .expected = {kA2, kB, kC2},
     .killAfterPages = 1},
};

// Every file under `dir` and its bytes.
QHash<QString, QByteArray> Folder(const QString& dir) {
    QHash<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), ReadAll(path));
    }
    return files;
}

// Modification times, to the nanosecond.
QHash<QString, long long> Times(const QString& dir) {
    QHash<QString, long long> times;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        stat(QFile::encodeName(path).constData(), &st);
        times.insert(QDir(dir).relativeFilePath(path), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
    }
    return times;
}

// The file whose record names `id`, not a copy beside an edited page.
QString PageOf(const QHash<QString, QByteArray>& folder, std::string_view id) {
    for (auto it = folder.cbegin(); it != folder.cend(); ++it)
        if (it.value().contains(QByteArray("id=") + QByteArray(id.data(), static_cast<qsizetype>(id.size()))) &&
            it.value().contains(";copy=0;"))
            return it.key();
    return {};
}

// Each scenario in each page format.
using ScenarioInFormat = std::tuple<Scenario, const char*>;

class UpdateExport : public ::testing::TestWithParam<ScenarioInFormat> {
protected:
    QString write(const QString& name, const Download& download) {
        const QString path = tmp_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(ExportJson(download)));
        return path;
    }

    QTemporaryDir tmp_;
};

TEST_P(UpdateExport, GivesTheFolderOfAFreshExport) {
    const Scenario& s = std::get<0>(GetParam());
    const QString format = QString::fromLatin1(std::get<1>(GetParam()));
    const QString index = format == u"html" ? QStringLiteral("index.html") : QStringLiteral("index.md");
    const QStringList update{QStringLiteral("export"), QStringLiteral("--format"), format, QStringLiteral("--update")};
    const QString dir = tmp_.filePath(QStringLiteral("notes"));
    CliRun last;
    QByteArray editedBytes;
    QString editedName;
    for (std::size_t i = 0; i < s.downloads.size(); ++i) {
        const QString input = write(QStringLiteral("download-%1.json").arg(i), s.downloads[i]);
        const bool killed = s.killAfterPages > 0 && i + 2 == s.downloads.size();
        if (killed) qputenv("PARLEYDECK_TEST_KILL_AFTER_PAGES", QByteArray::number(s.killAfterPages));
        const QHash<QString, long long> before = Times(dir);
        last = RunCli(update + QStringList{input, dir});
        qunsetenv("PARLEYDECK_TEST_KILL_AFTER_PAGES");
        if (killed) {
            EXPECT_EQ(last.exitCode, -1) << "the run was to be killed";
            // Every page there is whole: its record and its last line.
            const QHash<QString, QByteArray> cut = Folder(dir);
            for (auto it = cut.cbegin(); it != cut.cend(); ++it) {
                if (it.key().startsWith(u'.')) continue;  // a temporary file, removed by the next run
                EXPECT_TRUE(it.value().endsWith('\n')) << it.key().toStdString();
                EXPECT_TRUE(it.key() == index || it.value().contains(";body=")) << it.key().toStdString();
            }
            continue;
        }
        ASSERT_TRUE(last.exitCode == 0 || last.exitCode == 3) << last.err.toStdString();
        if (i + 1 == s.downloads.size() && s.untouchedId) {
            const QString page = PageOf(Folder(dir), s.untouchedId);
            ASSERT_FALSE(page.isEmpty());
            EXPECT_EQ(Times(dir).value(page), before.value(page)) << page.toStdString();
        }
        if (i == 0 && s.editedId) {
            editedName = PageOf(Folder(dir), s.editedId);
            QFile page(dir + u'/' + editedName);
            ASSERT_TRUE(page.open(QIODevice::Append));
            page.write("\nMy own note.\n");
            page.close();
            editedBytes = ReadAll(dir + u'/' + editedName);
        }
    }
    EXPECT_EQ(last.exitCode, s.status) << last.err.toStdString();

    // The reference: one fresh export of the conversations the folder should hold.
    const QString reference = tmp_.filePath(QStringLiteral("fresh"));
    const QString all = write(QStringLiteral("expected.json"), s.expected);
    QStringList arguments{QStringLiteral("export"), QStringLiteral("--format"), format, all, reference};
    if (s.referenceByUpdate) arguments.insert(1, QStringLiteral("--update"));
    ASSERT_EQ(RunCli(arguments).exitCode, 0);

    QHash<QString, QByteArray> got = Folder(dir);
    QHash<QString, QByteArray> want = Folder(reference);
    if (s.editedId) {
        // The user's page stays as they left it; the new version is beside it.
        EXPECT_EQ(got.value(editedName), editedBytes);
        EXPECT_TRUE(last.err.contains(editedName.toUtf8())) << last.err.toStdString();
        QString beside;
        for (auto it = got.cbegin(); it != got.cend(); ++it)
            if (it.key().contains(u" (updated ")) beside = it.key();
        ASSERT_FALSE(beside.isEmpty());
        EXPECT_TRUE(got.value(beside).contains("Message 3 of Alpha"));
        EXPECT_TRUE(got.value(beside).contains(";copy=1;"));
        got.remove(editedName);
        got.remove(beside);
        want.remove(PageOf(want, s.editedId));
    }
    // The marks of the conversations the last download did not hold.
    const QByteArray mark = format == u"html" ? QByteArray(" <small>(not in the latest export)</small>")
                                              : QByteArray(" (not in the latest export)");
    EXPECT_EQ(got.value(index).count(mark), s.marked);
    got[index].replace(mark, "");
    if (s.editedId) {
        // The index names the user's page and its messages; only the pages are compared.
        got.remove(index);
        want.remove(index);
    }
    QStringList gotNames = got.keys();
    QStringList wantNames = want.keys();
    gotNames.sort();
    wantNames.sort();
    ASSERT_EQ(gotNames, wantNames);
    for (const QString& name : wantNames) EXPECT_EQ(got.value(name), want.value(name)) << name.toStdString();

    // The same download again writes nothing, and says so.
    const QHash<QString, long long> before = Times(dir);
    const CliRun again = RunCli(
        update + QStringList{tmp_.filePath(QStringLiteral("download-%1.json").arg(s.downloads.size() - 1)), dir});
    EXPECT_EQ(again.exitCode, s.status) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains("何も書き込んでいません")) << again.err.toStdString();
    EXPECT_EQ(Times(dir), before);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, UpdateExport,
                         ::testing::Combine(::testing::ValuesIn(kScenarios), ::testing::Values("markdown", "html")),
                         [](const ::testing::TestParamInfo<ScenarioInFormat>& row) {
                             return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param);
                         });

}  // namespace
}  // namespace pd::test

// The window opens an export archive as it opens the bare export; an archive
// without one leaves the window in the failed-load state.
#include "archive/conversation_archive.h"
#include "base/failure.h"
#include "ui/entry_list_view.h"
#include "ui/main_window.h"
#include "view/conversation_view.h"
#include "window_fixture.h"
#include "zip_builder.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Builds the entries into a zip called `name` in `dir` and returns its path, or an empty string
// when the file cannot be opened, which callers must check. The QFile closes as it goes out of
// scope, so the bytes are flushed before the path is used.
QString WriteArchive(const QTemporaryDir& dir, const char* name, const std::vector<pd::test::ZipEntry>& entries) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    const std::string bytes = pd::test::BuildZip(entries);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

using WindowArchive = WindowFixture;

TEST_F(WindowArchive, LoadConversationFileOpensAnArchiveLikeItsExport) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    pd::test::ZipEntry page;
    page.name = "Export/chat.html";
    page.data = "<html></html>";
    pd::test::ZipEntry member;
    // The export lies in a folder and behind another member, so neither the first place nor a bare
    // member name can be relied on to find it.
    member.name = "Export/conversations.json";
    member.data = pd::test::ReadTestData("sample-small.json");
    const QString good = WriteArchive(dir, "export.zip", {page, member});
    const QString empty = WriteArchive(dir, "photos.zip", {page});
    ASSERT_FALSE(good.isEmpty());
    ASSERT_FALSE(empty.isEmpty());

    auto* list = Child<pd::EntryListView>("ListBox1");
    auto* memo = Child<QPlainTextEdit>("Memo1");
    auto* tree = Child<QTreeWidget>("TreeView1");
    ASSERT_TRUE(list && memo && tree);

    form->LoadConversationFile(good);
    // The same JSON loaded without a zip gives the expected rows and pane text.
    const auto bare = pd::ConversationArchive::load(QStringLiteral(PARLEYDECK_TEST_DATA "/sample-small.json"));
    // Has to end the test on a mismatch, as the loop indexes records() by list row.
    ASSERT_EQ(list->model()->rowCount(), static_cast<int>(bare->records().size()));
    for (int i = 0; i < list->model()->rowCount(); ++i)
        EXPECT_EQ(list->model()->index(i, 0).data().toString(),
                  pd::EntryText(bare->records()[static_cast<std::size_t>(i)]));
    EXPECT_EQ(memo->toPlainText().split(u'\n'),
              pd::BuildConversationView(bare.get(), bare->records().front().Index).paneLines());
    EXPECT_EQ(form->fileName(), good);

    // This load follows a good one, so the empty list, pane and tree below show that the failure
    // cleared what was there. The exception reaches the caller with the archive's path in its
    // message.
    try {
        form->LoadConversationFile(empty);
        ADD_FAILURE() << "an archive without an export loaded";
    } catch (const pd::ZipError& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral(
                "ZIP アーカイブ「%1」に conversations.json がありません。エクスポートの ZIP ファイルを選んでください")
                .arg(empty));
    }
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(memo->toPlainText(), QString());
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(form->fileName(), good);  // the last file that loaded
}

}  // namespace

// parleydeck-cli export, run as a program on small exports made here: the
// files it writes into DIR, the images of an archive, what it refuses.

#include "cli_run.h"
#include "file_bytes.h"
#include "joined.h"
#include "view/view_messages.h"
#include "zip_builder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pd::test {
namespace {

// A conversation of one user message with `content`, created 2024-03-05 12:00 UTC.
std::string Conversation(std::string_view title, std::string_view content) {
    // Title and content go in unescaped: title must be valid inside a JSON string, content must be
    // a whole JSON value. Content comes last in the message object, so text appended to it can add
    // more keys beside it, as the attachments test does. There is no id, and the only node is also
    // the current one.
    return Join(
        {R"j({"title":")j", title,
         R"j(","create_time":1709640000,"current_node":"m","mapping":{"m":{"message":{"author":{"role":"user"},"content":)j",
         content, "}}}}"});
}

std::string Text(std::string_view text) { return Join({R"j({"content_type":"text","parts":[")j", text, "\"]}"}); }

// Two parts, a picture of 2 by 1 pixels and then the text "see", so a page can be checked for
// their order.
std::string Image(std::string_view pointer) {
    return Join(
        {R"j({"content_type":"multimodal_text","parts":[{"content_type":"image_asset_pointer","asset_pointer":")j",
         pointer, R"j(","width":2,"height":1},"see"]})j"});
}

ZipEntry Member(std::string name, std::string data) {
    ZipEntry e;
    e.name = std::move(name);
    e.data = std::move(data);
    return e;
}

// Every file under `dir`, relative to it, sorted.
QStringList FilesUnder(const QString& dir) {
    QStringList files;
    // Hidden files count, so a temporary file left behind under a dotted name would show up.
    // Folders themselves are not listed.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(QDir(dir).relativeFilePath(it.next()));
    // The iterator's order is unspecified. The sort goes by character code, and expected lists
    // must follow it: "Same (2).md" precedes "Same.md" since a space is below a dot, and file-ABC
    // precedes file-abc.
    files.sort();
    return files;
}

// Each test gets its own temporary folder, with the input beside the target folder out. Counting
// the files under tmp_ therefore shows whether the tool wrote next to out.
class Export : public ::testing::Test {
protected:
    QString write(const QString& name, const std::string& bytes) {
        const QString path = tmp_.filePath(name);
        QFile file(path);
        // EXPECT, since ASSERT cannot be used in a function that returns a value. The file closes
        // on return, before a test starts the tool.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }
    QString out() const { return tmp_.filePath(QStringLiteral("out")); }

    QTemporaryDir tmp_;
};

TEST_F(Export, TitlesThatClimbOrRepeatNameFilesInsideDir) {
    // The slashes would turn the first title into a path leading out of the folder. The expected
    // name _.._x has them as underscores, with the leading dots gone.
    const QString file = write(QStringLiteral("e.json"),
                               Join({"[", Conversation("../../x", Text("a")), ",", Conversation("Same", Text("b")), ",",
                                     Conversation("Same", Text("c")), "]"}));
    const CliRun run = RunCli({QStringLiteral("export"), file, out()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.isEmpty());  // not a terminal: no progress
    EXPECT_EQ(FilesUnder(out()),
              QStringList({QStringLiteral("2024-03-05 Same (2).md"), QStringLiteral("2024-03-05 Same.md"),
                           QStringLiteral("2024-03-05 _.._x.md"), QStringLiteral("index.md")}));
    // The number follows the order in the export: the first Same, with text b, keeps the plain
    // name; the second, with c, gets (2).
    EXPECT_TRUE(ReadAll(out() + QStringLiteral("/2024-03-05 Same (2).md")).endsWith("\nc\n"));
    EXPECT_EQ(FilesUnder(tmp_.path()).size(), 5);  // nothing beside DIR but the export
}

TEST_F(Export, RefusesToReplaceFilesUnlessForced) {
    const QString file = write(QStringLiteral("e.json"), Join({"[", Conversation("T", Text("new")), "]"}));
    // write() does not make folders, so out must exist before a file is put into it.
    QDir().mkpath(out());
    write(QStringLiteral("out/index.md"), "mine");
    const CliRun refused = RunCli({QStringLiteral("export"), file, out()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(refused.err).contains(QStringLiteral("にはすでに「index.md」があります")))
        << refused.err.toStdString();
    EXPECT_EQ(FilesUnder(out()), QStringList({QStringLiteral("index.md")}));  // nothing written, no temporary left
    EXPECT_EQ(ReadAll(out() + QStringLiteral("/index.md")), "mine");

    // The same call with --force replaces index.md and adds the one conversation page, hence two
    // files.
    const CliRun forced = RunCli({QStringLiteral("export"), QStringLiteral("--force"), file, out()});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_TRUE(ReadAll(out() + QStringLiteral("/index.md")).startsWith("# Conversations"));
    EXPECT_EQ(FilesUnder(out()).size(), 2);
}

// A path below a regular file cannot be made, for root too.
TEST_F(Export, UnwritableDirIsReported) {
    const QString file = write(QStringLiteral("e.json"), Join({"[", Conversation("T", Text("a")), "]"}));
    const CliRun run = RunCli({QStringLiteral("export"), file, file + QStringLiteral("/sub")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(run.err).startsWith(QStringLiteral("フォルダー「"))) << run.err.toStdString();
}

TEST_F(Export, IndexToStandardOutput) {
    // Element 0 is a number and element 1 a conversation, so the three runs cover a good index,
    // one that is no conversation and, with 2, one past the end.
    const QString file = write(QStringLiteral("e.json"), Join({"[1,", Conversation("T", Text("hello")), "]"}));
    const CliRun run =
        RunCli({QStringLiteral("export"), QStringLiteral("--index"), QStringLiteral("1"), file, QStringLiteral("-")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Compared byte for byte. The conversation carries no id and no update time, which must show
    // as an empty string and null rather than drop out of the header.
    EXPECT_EQ(run.out,
              "---\ntitle: \"T\"\nid: \"\"\ncreated: 2024-03-05T12:00:00Z\nupdated: null\n---\n\n# T\n\n"
              "## 1. user\n\nhello\n");
    const CliRun notObject = RunCli({QStringLiteral("export"), QStringLiteral("--index=0"), file, QStringLiteral("-")});
    EXPECT_EQ(notObject.exitCode, 1);
    EXPECT_EQ(notObject.err, QString::fromUtf16(kNotAConversationMessage).toUtf8() + '\n');
    const CliRun outside = RunCli({QStringLiteral("export"), QStringLiteral("--index=2"), file, QStringLiteral("-")});
    EXPECT_EQ(outside.err, QString::fromUtf16(kIndexOutOfRangeMessage).toUtf8() + '\n');
}

TEST_F(Export, ImagesOfAnArchiveAreCopiedAndLinked) {
    // Each conversation looks for its picture in another way: beside the export, in a subfolder,
    // nowhere, under a climbing member name, and by an id that differs from the first only in
    // letter case.
    const std::string json = Join({"[", Conversation("Top", Image("file-service://file-ABC")), ",",
                                   Conversation("Deep", Image("sediment://file_00ab")), ",",
                                   Conversation("Gone", Image("file-service://file-NONE")), ",",
                                   Conversation("Climb", Image("file-service://file-UP")), ",",
                                   Conversation("Twin", Image("file-service://file-abc")), "]"});
    const ZipEntry exportMember = Member("conversations.json", json);
    const ZipEntry top = Member("file-ABC-cat.png", "top image");
    // Goes into the archive ahead of file-ABC-cat.png, so a search for any name starting with
    // file-ABC would find this one first and copy the wrong picture.
    const ZipEntry longer = Member("file-ABCD-other.png", "another id");
    const ZipEntry deep = Member("generated/file_00ab-x.png", "deep image");
    const ZipEntry climbing = Member("../../file-UP.png", "climbing");
    // Ids are told apart by letter case, but some file systems do not do so for names. The copy
    // therefore becomes "file-abc-cat (2).png", and neither picture overwrites the other.
    const ZipEntry sameBase = Member("elsewhere/file-abc-cat.png", "same name but for letter case");
    const QString file =
        write(QStringLiteral("e.zip"), BuildZip({exportMember, longer, top, deep, climbing, sameBase}));
    const CliRun run = RunCli({QStringLiteral("export"), file, out()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(FilesUnder(out()),
              QStringList({QStringLiteral("2024-03-05 Climb.md"), QStringLiteral("2024-03-05 Deep.md"),
                           QStringLiteral("2024-03-05 Gone.md"), QStringLiteral("2024-03-05 Top.md"),
                           QStringLiteral("2024-03-05 Twin.md"), QStringLiteral("assets/file-ABC-cat.png"),
                           QStringLiteral("assets/file-UP.png"), QStringLiteral("assets/file-abc-cat (2).png"),
                           QStringLiteral("assets/file_00ab-x.png"), QStringLiteral("index.md")}));
    EXPECT_EQ(ReadAll(out() + QStringLiteral("/assets/file-ABC-cat.png")), "top image");
    EXPECT_EQ(ReadAll(out() + QStringLiteral("/assets/file_00ab-x.png")), "deep image");
    EXPECT_EQ(ReadAll(out() + QStringLiteral("/assets/file-UP.png")), "climbing");
    EXPECT_TRUE(
        ReadAll(out() + QStringLiteral("/2024-03-05 Top.md")).contains("\n![image](<assets/file-ABC-cat.png>)\n"));
    EXPECT_TRUE(ReadAll(out() + QStringLiteral("/2024-03-05 Gone.md"))
                    .contains("*(image not in the export: file-service://file-NONE)*"));
    EXPECT_EQ(ReadAll(out() + QStringLiteral("/assets/file-abc-cat (2).png")), "same name but for letter case");
    EXPECT_EQ(FilesUnder(tmp_.path()).size(), 11);  // nothing written above DIR
}

// An update copies a picture only when assets/ lacks its bytes: the same
// bytes under its name are used as they are, other bytes under a taken name
// are numbered. The conversations have no id: each is still a page of its own.
TEST_F(Export, UpdateCopiesOnlyPicturesNotThereYet) {
    const std::string one = Conversation("One", Image("sediment://file_AAA"));
    const std::string two = Conversation("Two", Image("sediment://file_BBB"));
    // Two uploads of one name.
    const ZipEntry names =
        Member("conversation_asset_file_names.json", R"j({"file_AAA.dat":"photo.png","file_BBB.dat":"photo.png"})j");
    auto update = [&](const QString& file) {
        const CliRun run = RunCli({QStringLiteral("export"), QStringLiteral("--update"), file, out()});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    };
    // The first export holds only One and its picture. The name table already lists the second
    // picture, which has no member yet.
    update(write(QStringLiteral("1.zip"), BuildZip({Member("conversations.json", Join({"[", one, "]"})),
                                                    Member("file_AAA.dat", "cat"), names})));
    const QString photo = out() + QStringLiteral("/assets/photo.png");
    // Read before the second run: an equal time afterwards shows that photo.png was not written
    // again, which equal bytes alone could not show.
    const QDateTime first = QFileInfo(photo).lastModified();
    // file_BBB.dat is also named photo.png but holds dog instead of cat, so it has to go to "photo
    // (2).png".
    update(write(QStringLiteral("2.zip"),
                 BuildZip({Member("conversations.json", Join({"[", one, ",", two, "]"})), Member("file_AAA.dat", "cat"),
                           Member("file_BBB.dat", "dog"), names})));
    EXPECT_EQ(FilesUnder(out() + QStringLiteral("/assets")),
              QStringList({QStringLiteral("photo (2).png"), QStringLiteral("photo.png")}));
    EXPECT_EQ(ReadAll(photo), "cat");
    EXPECT_EQ(QFileInfo(photo).lastModified(), first);
    EXPECT_EQ(ReadAll(out() + QStringLiteral("/assets/photo (2).png")), "dog");
    EXPECT_TRUE(ReadAll(out() + QStringLiteral("/2024-03-05 One.md")).contains("(<assets/photo.png>)"));
    // In the link the space becomes %20 and the parentheses %28 and %29.
    EXPECT_TRUE(ReadAll(out() + QStringLiteral("/2024-03-05 Two.md")).contains("(<assets/photo%20%282%29.png>)"));
}

// The layout of the newer exports: pictures and uploads as <file id>.dat
// members, their real names in conversation_asset_file_names.json.
TEST_F(Export, FilesOfTheNewerLayoutTakeTheirRealNames) {
    // Starts with a comma because it is appended to the content value inside the message. The four
    // entries cover a picture the parts already show, a file the name table renames, a picture not
    // in that table, and a file with no member.
    const std::string attachments =
        Join({R"j(,"metadata":{"attachments":[)j",
              R"j({"id":"file_0a1b","name":"harbour.png","mime_type":"image/png","size":17},)j",
              R"j({"id":"file-Hx7Q","name":"notes <draft>.txt","mime_type":"text/plain","size":1536},)j",
              R"j({"id":"file_c3d4","name":"chart.gif","mime_type":"image/gif"},)j",
              R"j({"id":"file-gone","name":"lost [1].pdf","size":9}]})j"});
    // The message's content and, after it, its metadata.
    const std::string json = Join({"[", Conversation("Files", Image("sediment://file-0a1b") + attachments), "]"});
    // The signature is 8 bytes and the text 9, hence 17. The count must follow the text: too small
    // cuts it, too large reads past the literal.
    const std::string png("\x89PNG\r\n\x1a\n png body", 17);
    const QString file =
        write(QStringLiteral("e.zip"),
              BuildZip({Member("conversations.json", json), Member("file_0a1b.dat", png),
                        Member("file-Hx7Q.dat", "some notes"), Member("file_c3d4.dat", "GIF89a gif body"),
                        Member("conversation_asset_file_names.json",
                               R"j({"file_0a1b.dat":"harbour <1>.png","file-Hx7Q.dat":"notes.txt"})j")}));

    const CliRun md = RunCli({QStringLiteral("export"), file, out()});
    ASSERT_EQ(md.exitCode, 0) << md.err.toStdString();
    // The angle brackets of "harbour <1>.png" become underscores. file_c3d4 has no entry in the
    // table and keeps its id, with .gif in place of .dat.
    EXPECT_EQ(FilesUnder(out()),
              QStringList({QStringLiteral("2024-03-05 Files.md"), QStringLiteral("assets/file_c3d4.gif"),
                           QStringLiteral("assets/harbour _1_.png"), QStringLiteral("assets/notes.txt"),
                           QStringLiteral("index.md")}));
    EXPECT_EQ(ReadAll(out() + QStringLiteral("/assets/harbour _1_.png")).toStdString(), png);
    EXPECT_EQ(ReadAll(out() + QStringLiteral("/assets/notes.txt")), "some notes");
    // 1536 bytes show as 1.5 KB, at 1024 to the KB. Names in the text are escaped with
    // backslashes, names in link targets with percent codes.
    const QByteArray page = ReadAll(out() + QStringLiteral("/2024-03-05 Files.md"));
    // The picture the parts show is not listed again under the message.
    EXPECT_TRUE(
        page.contains("\n![image](<assets/harbour%20_1_.png>)\n\nsee\n"
                      "\n[notes \\<draft>.txt](<assets/notes.txt>) (1.5 KB)\n"
                      "\n![chart.gif](<assets/file_c3d4.gif>)\n"
                      "\n*(file not in the export: lost \\[1\\].pdf)*\n"))
        << page.toStdString();

    // A second folder, so that the HTML run meets none of the Markdown run's files.
    const QString site = tmp_.filePath(QStringLiteral("site"));
    const CliRun html = RunCli({QStringLiteral("export"), QStringLiteral("--format=html"), file, site});
    ASSERT_EQ(html.exitCode, 0) << html.err.toStdString();
    // The same entries in the same order, escaped for HTML instead. Width and height come from the
    // picture's pointer, so the attached GIF, which has none, gets no such attributes.
    const QByteArray htmlPage = ReadAll(site + QStringLiteral("/2024-03-05 Files.html"));
    EXPECT_TRUE(
        htmlPage.contains("<p><img src=\"assets/harbour%20_1_.png\" alt=\"image\" width=\"2\" height=\"1\"></p>\n"
                          "<p>see</p>\n"
                          "<p><a href=\"assets/notes.txt\">notes &lt;draft&gt;.txt</a> (1.5 KB)</p>\n"
                          "<p><img src=\"assets/file_c3d4.gif\" alt=\"chart.gif\"></p>\n"
                          "<p class=\"note\">(file not in the export: lost [1].pdf)</p>\n"))
        << htmlPage.toStdString();
}

TEST_F(Export, UsageErrors) {
    // The help text on standard output is the very text a usage error must print on standard
    // error, so the test still holds when the options change.
    const QByteArray usage = RunCli({QStringLiteral("--help")}).out;
    const QString file = QStringLiteral("sample-small.json");
    // The rows cover no folder, standard output without --index, an unknown value or option, a
    // value for a plain switch, an option of another command, and --update together with --force
    // or --index.
    const QStringList cases[] = {
        {QStringLiteral("export"), file},
        {QStringLiteral("export"), file, QStringLiteral("-")},
        {QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("pdf"), file, QStringLiteral("d")},
        {QStringLiteral("export"), QStringLiteral("--branches=some"), file, QStringLiteral("d")},
        {QStringLiteral("export"), QStringLiteral("--index"), QStringLiteral("x"), file, QStringLiteral("d")},
        {QStringLiteral("export"), QStringLiteral("--force=1"), file, QStringLiteral("d")},
        {QStringLiteral("export"), QStringLiteral("--colour"), file, QStringLiteral("d")},
        {QStringLiteral("list"), QStringLiteral("--force"), file},
        {QStringLiteral("export"), QStringLiteral("--update"), QStringLiteral("--force"), file, QStringLiteral("d")},
        {QStringLiteral("export"), QStringLiteral("--update"), QStringLiteral("--index=1"), file, QStringLiteral("d")},
        {QStringLiteral("export"), QStringLiteral("--update"), QStringLiteral("--index=1"), file, QStringLiteral("-")},
        {QStringLiteral("export"), QStringLiteral("--update=yes"), file, QStringLiteral("d")},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CliRun run = RunCli(arguments);
        // 2 marks wrong usage, apart from the 1 of an export that was understood but failed.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, usage);
    }
}

}  // namespace
}  // namespace pd::test

// The files the pages show, found in an export's zip members or in its
// unpacked folder, named for the reader and copied into assets/.

#include "exporter/image_shelf.h"
#include "exporter/page_outline.h"
#include "file_bytes.h"
#include "json_helpers.h"
#include "zip_builder.h"

#include "table_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pd {
namespace {

using test::PrintTo;
using test::ReadAll;

const std::string kPng("\x89PNG\r\n\x1a\n png body", 17);
const std::string kJpeg("\xFF\xD8\xFF\xE0 jpeg body", 14);

// A conversation of one message showing `parts` and carrying `attachments`.
std::string Conversation(const std::string& parts, const std::string& attachments) {
    return R"j({"current_node":"m","mapping":{"m":{"message":{"author":{"role":"user"},
        "content":{"content_type":"multimodal_text","parts":[)j" +
           parts + R"j(]},"metadata":{"attachments":[)j" + attachments + "]}}}}}";
}

std::string Picture(const std::string& pointer) {
    return R"j({"content_type":"image_asset_pointer","asset_pointer":")j" + pointer + "\"}";
}

std::string Attachment(const std::string& id, const std::string& name) {
    return R"j({"id":")j" + id + R"j(","name":")j" + name + R"j(","mime_type":"text/plain","size":3})j";
}

void WriteFile(const QString& path, const std::string& bytes) {
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The files of an export beside its conversations, by path.
using Files = std::vector<std::pair<std::string, std::string>>;

// What the shelf makes of `conversation`: the planned files, then for each
// block of its message where it points ("-" for none, "*" after a picture).
struct ShelfResult {
    QStringList planned;
    std::vector<std::string> places;
};

ShelfResult Shelve(const QString& exportPath, const std::string& conversation) {
    const auto doc = test::Parse(conversation);
    const PageOutline outline = OutlineConversation(doc->root(), BranchChoice::Current);
    ImageShelf shelf(exportPath);
    shelf.plan(outline);
    ShelfResult result{shelf.plannedFiles(), {}};
    for (const ContentBlock& block : outline.current.at(0).blocks) {
        const FilePlace place = shelf.placeOf(block);
        result.places.push_back(place ? place->link + (place->picture ? "*" : "") : "-");
    }
    return result;
}

enum class Form { Zip, Folder, Manifest };

struct FormCase {
    const char* name;
    Form form;
};

class ExportForms : public ::testing::TestWithParam<FormCase> {
protected:
    // The files laid out in the form of the case; the path an export is
    // given by.
    QString lay(const Files& files) {
        const QString root = tmp_.filePath(QStringLiteral("export"));
        if (GetParam().form == Form::Zip) {
            std::vector<test::ZipEntry> entries;
            for (const auto& [name, data] : files) {
                test::ZipEntry entry;
                entry.name = name;
                entry.data = data;
                entries.push_back(entry);
            }
            WriteFile(tmp_.filePath(QStringLiteral("export.zip")), test::BuildZip(entries));
            return tmp_.filePath(QStringLiteral("export.zip"));
        }
        for (const auto& [name, data] : files) WriteFile(root + u'/' + QString::fromStdString(name), data);
        WriteFile(root + QStringLiteral("/export_manifest.json"), "{}");
        return GetParam().form == Form::Folder ? root : root + QStringLiteral("/export_manifest.json");
    }

    QTemporaryDir tmp_;
};

TEST_P(ExportForms, FilesAreFoundNamedAndCopied) {
    const QString exportPath = lay({
        {"conversations.json", "[]"},
        {"Export/file_0a1b.dat", kPng},
        {"Export/file-Hx7Q.dat", kJpeg},
        {"Export/file_c3d4.dat", "GIF89a gif body"},
        {"Export/file_e5f6.dat", "notes"},
        {"Export/file_0a1b-old.png", "a longer name of the same id, listed later"},
        {"Export/conversation_asset_file_names.json",
         R"j({"file_0a1b.dat": "harbour.png", "file-Hx7Q.dat": "Harbour.png", "file_e5f6.dat": "a/b:c.txt"})j"},
    });
    const std::string conversation =
        Conversation(Picture("sediment://file_0a1b") + "," + Picture("file-service://file-Hx7Q") + "," +
                         Picture("sediment://file-c3d4") + "," + Picture("sediment://file_gone"),
                     Attachment("file_e5f6", "notes") + "," + Attachment("file-nothere", "lost.txt"));
    const ShelfResult result = Shelve(exportPath, conversation);
    // Real names made portable, the second of a name (letter case ignored)
    // numbered; the unnamed picture found though its pointer writes "-"
    // where the file has "_", and named by its bytes.
    EXPECT_EQ(result.planned,
              QStringList({QStringLiteral("assets/harbour.png"), QStringLiteral("assets/Harbour (2).png"),
                           QStringLiteral("assets/file_c3d4.gif"), QStringLiteral("assets/a_b_c.txt")}));
    EXPECT_EQ(result.places, (std::vector<std::string>{"assets/harbour.png*", "assets/Harbour (2).png*",
                                                       "assets/file_c3d4.gif*", "-", "assets/a_b_c.txt", "-"}));

    ImageShelf shelf(exportPath);
    const auto doc = test::Parse(conversation);
    shelf.plan(OutlineConversation(doc->root(), BranchChoice::Current));
    const QString out = tmp_.filePath(QStringLiteral("out"));
    shelf.copyAll(out, false);
    EXPECT_EQ(ReadAll(out + QStringLiteral("/assets/harbour.png")).toStdString(), kPng);
    EXPECT_EQ(ReadAll(out + QStringLiteral("/assets/Harbour (2).png")).toStdString(), kJpeg);
    EXPECT_EQ(ReadAll(out + QStringLiteral("/assets/a_b_c.txt")), "notes");
    EXPECT_EQ(QDir(out + QStringLiteral("/assets")).entryList(QDir::Files).size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Forms, ExportForms,
                         ::testing::Values(FormCase{"zip", Form::Zip}, FormCase{"folder", Form::Folder},
                                           FormCase{"manifest_in_folder", Form::Manifest}),
                         test::CaseName());

struct BytesCase {
    const char* name;
    std::string bytes;
    const char* file;  // what file_x.dat, shown without a real name, is written as
};

class UnnamedFile : public ::testing::TestWithParam<BytesCase> {};

TEST_P(UnnamedFile, TakesTheExtensionItsBytesShow) {
    QTemporaryDir tmp;
    WriteFile(tmp.filePath(QStringLiteral("file_x.dat")), GetParam().bytes);
    const ShelfResult result = Shelve(tmp.path(), Conversation(Picture("sediment://file_x"), ""));
    EXPECT_EQ(result.planned, QStringList(QString::fromLatin1(GetParam().file)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnnamedFile,
    ::testing::Values(BytesCase{"png", kPng, "assets/file_x.png"}, BytesCase{"jpeg", kJpeg, "assets/file_x.jpg"},
                      BytesCase{"gif87a", "GIF87a....", "assets/file_x.gif"},
                      BytesCase{"webp", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "assets/file_x.webp"},
                      BytesCase{"riff_but_wave", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), "assets/file_x.dat"},
                      BytesCase{"png_cut_short", "\x89PNG\r\n", "assets/file_x.dat"},
                      BytesCase{"empty", "", "assets/file_x.dat"}),
    test::CaseName());

// A link inside the folder is a file of the export; one that leads out of it
// is not, so a folder cannot hand out a file from elsewhere.
TEST(FolderAssets, FollowOnlyLinksThatStayInside) {
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("export"));
    WriteFile(tmp.filePath(QStringLiteral("secret.txt")), "outside");
    WriteFile(root + QStringLiteral("/data/real.png"), kPng);
    ASSERT_TRUE(QFile::link(QStringLiteral("data/real.png"), root + QStringLiteral("/file_in.dat")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../secret.txt"), root + QStringLiteral("/file_out.dat")));
    ASSERT_TRUE(QFile::link(tmp.path(), root + QStringLiteral("/up")));  // a folder link is not walked
    const ShelfResult result =
        Shelve(root, Conversation(Picture("sediment://file_in") + "," + Picture("sediment://file_out") + "," +
                                      Picture("sediment://secret"),
                                  ""));
    EXPECT_EQ(result.planned, QStringList(QStringLiteral("assets/file_in.png")));
    EXPECT_EQ(result.places, (std::vector<std::string>{"assets/file_in.png*", "-", "-"}));
}

TEST(BareExport, HasNoFilesBesideIt) {
    QTemporaryDir tmp;
    WriteFile(tmp.filePath(QStringLiteral("e.json")), "[]");
    WriteFile(tmp.filePath(QStringLiteral("file_x.dat")), kPng);
    ImageShelf shelf(tmp.filePath(QStringLiteral("e.json")));
    EXPECT_FALSE(shelf.hasAssets());
    EXPECT_TRUE(ImageShelf(tmp.path()).hasAssets());
}

}  // namespace
}  // namespace pd

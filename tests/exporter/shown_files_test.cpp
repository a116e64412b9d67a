// The files the pages of many conversations show, gathered on two cores and
// named in the conversations' order, as one core names them.

#include "exporter/shown_files.h"

#include "archive/conversation_archive.h"
#include "zip_builder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pd {
namespace {

// More conversations than a second thread is started for, each showing a picture
// of its own under the one real name every picture has: the names are
// numbered in the order the files are planned.
TEST(ShownFiles, AreNamedInTheConversationsOrder) {
    constexpr int kConversations = 300;
    std::string conversations = "[";
    std::string realNames = "{";
    std::vector<test::ZipEntry> entries;
    for (int i = 0; i < kConversations; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "file_%04d", i);
        if (i > 0) {
            conversations += ',';
            realNames += ',';
        }
        // Appended piece by piece: GCC 12 warns falsely on a chain of "+".
        conversations += R"j({"current_node":"m","mapping":{"m":{"message":{"author":{"role":"user"},)j"
                         R"j("content":{"content_type":"multimodal_text","parts":[)j"
                         R"j({"content_type":"image_asset_pointer","asset_pointer":"sediment://)j";
        conversations += id;
        conversations += "\"}]}}}}}";
        realNames += '"';
        realNames += id;
        realNames += ".dat\": \"harbour.png\"";
        test::ZipEntry picture;
        picture.name = "Export/";
        picture.name += id;
        picture.name += ".dat";
        picture.data = std::string("\x89PNG\r\n\x1a\n", 8);
        picture.data += id;
        entries.push_back(picture);
    }
    test::ZipEntry text;
    text.name = "conversations.json";
    text.data = conversations + "]";
    entries.push_back(text);
    test::ZipEntry names;
    names.name = "Export/conversation_asset_file_names.json";
    names.data = realNames + "}";
    entries.push_back(names);

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString zip = tmp.filePath(QStringLiteral("export.zip"));
    QFile file(zip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string bytes = test::BuildZip(entries);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();

    const auto archive = ConversationArchive::load(zip, SearchText::LeftOut);
    std::vector<std::size_t> elements;
    QStringList expected;
    for (int i = 0; i < kConversations; ++i) {
        elements.push_back(static_cast<std::size_t>(i));
        expected.append(i == 0 ? QStringLiteral("assets/harbour.png")
                               : QStringLiteral("assets/harbour (%1).png").arg(i + 1));
    }
    ImageShelf shelf(zip);
    PlanShownFiles(shelf, *archive, elements, BranchChoice::Current);
    EXPECT_EQ(shelf.plannedFiles(), expected);
}

}  // namespace
}  // namespace pd

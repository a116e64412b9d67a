// A second core is an optimisation: when no thread can be started, a load,
// a zip load and a search give exactly what they give with threads.
#include "archive/conversation_archive.h"

#include "base/thread_policy.h"
#include "base/two_cores.h"
#include "records/conversation_data.h"
#include "zip_builder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

namespace pd {
namespace {

using namespace Qt::Literals::StringLiterals;

// Conversations enough for every part of a load that may take a second core:
// the search text beside the records and, with over a MiB of text, the
// search's scan.
constexpr int kConversations = 5000;

std::string Conversation(int i) {
    const std::string n = std::to_string(i);
    // Some titles blank, some with escapes, non-ASCII text or a lone
    // surrogate, so that the two halves of each split differ.
    std::string title = i % 97 == 0   ? ""
                        : i % 5 == 0  ? "Caf\\u00e9 " + n
                        : i % 7 == 0  ? "\xE6\x97\xA5\xE6\x9C\xAC " + n
                        : i % 11 == 0 ? "odd \\ud800 " + n
                                      : "Topic " + n;
    const std::string text = i % 3 == 0 ? "needle in message " + n
                                        : "plain message number " + n + " about the weather, the sea and the hills";
    return R"({"title":")" + title + R"(","create_time":)" + std::to_string(1700000000 + i * 37) +
           R"(.25,"update_time":)" + std::to_string(1700000000 + i * 41) + R"(,"conversation_id":"c-)" + n +
           R"(","current_node":"m-)" + n + R"(","mapping":{"root-)" + n +
           R"(":{"id":"root","message":null,"parent":null,"children":["m-)" + n + R"("]},"m-)" + n + R"(":{"id":"m-)" +
           n + R"(","message":{"author":{"role":"user"},"content":{"content_type":"text","parts":[")" + text +
           R"("]}},"parent":"root-)" + n + R"(","children":[]}}})";
}

std::string ManyConversationsExport() {
    std::string json = "[";
    for (int i = 0; i < kConversations; ++i) {
        if (i > 0) json += ",\n";
        // Not every element is a conversation: the positions must still agree.
        if (i % 1000 == 999) json += "null,";
        json += Conversation(i);
    }
    json += "]";
    return json;
}

std::string ZipOf(const std::string& json) {
    test::ZipEntry member;
    member.name = "conversations.json";
    member.data = json;
    return test::BuildZip({member});
}

// Everything a load shows of its records, one line each.
QStringList Shown(const std::vector<TConversationData>& records) {
    QStringList lines;
    for (const TConversationData& r : records) {
        lines << QString::number(r.Index) + u'|' + r.ConversationId + u'|' + r.Title + u'|' + r.CurrentNode + u'|' +
                     QString::number(r.CreateTime, 'g', 17) + u'|' + QString::number(r.UpdateTime, 'g', 17) + u'|' +
                     EntryText(r);
    }
    return lines;
}

const QStringList kTerms = {u"needle"_s, u"CAFÉ"_s, u"日本"_s, u"message number 4"_s, u"Topic 4099"_s, u"absent"_s};

struct Loaded {
    QStringList records;
    std::vector<QStringList> hits;  // per term of kTerms
};

Loaded Load(const QString& path) {
    const auto archive = ConversationArchive::load(path);
    Loaded loaded{Shown(archive->records()), {}};
    for (const QString& term : kTerms) loaded.hits.push_back(Shown(archive->search(term)));
    return loaded;
}

class RefusedThreads : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        const std::string json = ManyConversationsExport();
        ASSERT_GT(json.size(), thread_policy::kEncodingCheckBytes);
        for (const auto& [name, bytes] : {std::pair{u"export.json"_s, json}, std::pair{u"export.zip"_s, ZipOf(json)}}) {
            QFile file(dir_->filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
        }
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void TearDown() override { RefuseThreadsForTesting(false); }

    static QString path(const QString& name) { return dir_->filePath(name); }

private:
    static QTemporaryDir* dir_;
};

QTemporaryDir* RefusedThreads::dir_ = nullptr;

TEST_F(RefusedThreads, ALoadAZipLoadAndTheirSearchesGiveWhatTheyGiveWithThreads) {
    const Loaded expected = Load(path(u"export.json"_s));
    ASSERT_EQ(expected.records.size(), kConversations);
    ASSERT_GE(expected.hits[0].size(), kConversations / 3);  // "needle": every third conversation

    for (const bool refused : {false, true}) {
        RefuseThreadsForTesting(refused);
        for (const QString& name : {u"export.json"_s, u"export.zip"_s}) {
            SCOPED_TRACE(name.toStdString() + (refused ? ", threads refused" : ", with threads"));
            const Loaded loaded = Load(path(name));
            EXPECT_EQ(loaded.records, expected.records);
            ASSERT_EQ(loaded.hits.size(), expected.hits.size());
            for (qsizetype t = 0; t < kTerms.size(); ++t) {
                const auto at = static_cast<std::size_t>(t);
                EXPECT_EQ(loaded.hits[at], expected.hits[at]) << kTerms[t].toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace pd

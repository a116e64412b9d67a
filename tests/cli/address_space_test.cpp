// A load reserves only the address space it can really use: under a limit of
// three times the file's size, over what the tool needs for a tiny file, an
// export still loads. (Reserving the bound of every buffer took about nine
// times the file's size.)

#include "cli_run.h"
#include "joined.h"
#include "zip_builder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>

namespace pd::test {
namespace {

// Runs the tool with its address space limited to `limitBytes`.
CliRun RunLimited(const QStringList& arguments, std::uint64_t limitBytes) {
    return RunCli(arguments, QByteArray(), [limitBytes] {
        const rlimit limit{limitBytes, limitBytes};
        setrlimit(RLIMIT_AS, &limit);
    });
}

// An export of about `bytes` bytes, of conversations shaped like real ones.
std::string MakeExport(std::size_t bytes) {
    std::string out = "[";
    for (int c = 0; out.size() < bytes; ++c) {
        if (c) out += ", ";
        const std::string id = std::to_string(c);
        out += Join({R"({"title": "Conversation )", id,
                     R"(", "create_time": 1700000000.5, "update_time": 1700000100.25, )"
                     R"("mapping": {"root": {"id": "root", "message": null, "parent": null, "children": ["m0"]})"});
        for (int m = 0; m < 12; ++m) {
            const std::string node = Join({"m", std::to_string(m)});
            const std::string next = m < 11 ? Join({R"(["m)", std::to_string(m + 1), R"("])"}) : "[]";
            const std::string parent = m ? Join({"m", std::to_string(m - 1)}) : std::string("root");
            out += Join({R"(, ")", node, R"(": {"id": ")", node, R"(", "message": {"id": ")", node,
                         R"(", "author": {"role": ")", m % 2 ? "assistant" : "user",
                         R"(", "name": null, "metadata": {}}, "create_time": 1700000000.5, "content": )"
                         R"({"content_type": "text", "parts": ["Message )",
                         std::to_string(m), " of ", id,
                         R"(: some words about a subject, with a number 42 and a question?"]}, "status": )"
                         R"("finished_successfully", "weight": 1.0, "metadata": {"model_slug": "m-1"}}, "parent": ")",
                         parent, R"(", "children": )", next, "}"});
        }
        out += R"(}, "current_node": "m11", "conversation_id": "c)" + id + R"("})";
    }
    out += "]";
    return out;
}

TEST(AddressSpace, AnExportLoadsWithinThreeTimesItsSize) {
#ifdef PARLEYDECK_SANITIZED
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space for itself";
#endif
    // What the tool needs for a tiny export: the least limit that loads one, to the MB.
    constexpr std::uint64_t kMB = 1 << 20;
    std::uint64_t low = 1;
    std::uint64_t high = 4096;  // MB
    ASSERT_EQ(RunLimited({QStringLiteral("list"), QStringLiteral("empty-array.json")}, high * kMB).exitCode, 0);
    while (high - low > 1) {
        const std::uint64_t mid = (low + high) / 2;
        (RunLimited({QStringLiteral("list"), QStringLiteral("empty-array.json")}, mid * kMB).exitCode == 0 ? high
                                                                                                           : low) = mid;
    }
    const std::uint64_t base = high * kMB;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string json = MakeExport(32 * kMB);
    ZipEntry member;
    member.name = "conversations.json";
    member.data = json;
    const std::string zip = BuildZip({member});
    const QString jsonPath = dir.filePath(QStringLiteral("export.json"));
    const QString zipPath = dir.filePath(QStringLiteral("export.zip"));
    for (const auto& [path, bytes] : {std::pair{jsonPath, &json}, std::pair{zipPath, &zip}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes->data(), static_cast<qint64>(bytes->size())), static_cast<qint64>(bytes->size()));
    }

    const CliRun unlimited = RunCli({QStringLiteral("list"), jsonPath});
    ASSERT_EQ(unlimited.exitCode, 0) << unlimited.err.toStdString();
    ASSERT_FALSE(unlimited.out.isEmpty());
    for (const QString& path : {jsonPath, zipPath}) {
        const CliRun limited = RunLimited({QStringLiteral("list"), path}, base + 3 * json.size());
        EXPECT_EQ(limited.exitCode, 0) << path.toStdString() << ": " << limited.err.toStdString();
        EXPECT_TRUE(limited.out == unlimited.out) << path.toStdString();
    }
}

}  // namespace
}  // namespace pd::test

// Paths that name no regular file: a device, a socket or a folder is refused
// at once; a pipe is read to its end, a zip archive included.

#include "cli_run.h"
#include "zip_builder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace pd::test {
namespace {

TEST(NonRegularFiles, DevicesSocketsAndFoldersAreRefusedAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString socketPath = dir.filePath(QStringLiteral("sock"));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = socketPath.toLocal8Bit();
    // The length must be strictly less than the array: address starts zeroed, so at least one zero
    // byte is left to end the copied path.
    ASSERT_LT(static_cast<std::size_t>(native.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    // bind() is what makes the socket's entry in the folder. Nothing listens on it, since the path
    // only has to exist as a socket.
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    struct Case {
        QString path;
        const char* reason;
    };
    const Case cases[] = {
        {QStringLiteral("/dev/zero"), "文字デバイスです。エクスポートファイルを選んでください"},
        {QStringLiteral("/dev/urandom"), "文字デバイスです。エクスポートファイルを選んでください"},
        {QStringLiteral("/dev/null"), "文字デバイスです。エクスポートファイルを選んでください"},
        {socketPath, "ソケットです。エクスポートファイルを選んでください"},
        {dir.path(), "フォルダーです。エクスポートファイルを選んでください"},
    };
    for (const Case& c : cases) {
        // Each would hang or run out of memory if it were read; RunCli gives up after a minute.
        const CliRun run = RunCli({QStringLiteral("list"), c.path});
        // The two values go in through one arg() call, so a "%" sequence in the path is not taken
        // for a place marker. The whole of stderr is compared, so a second message fails the case
        // too.
        EXPECT_EQ(run.err.toStdString(),
                  QStringLiteral("「%1」を開けません: %2\n").arg(c.path, QString::fromUtf8(c.reason)).toStdString())
            << c.path.toStdString();
        EXPECT_EQ(run.out.toStdString(), "") << c.path.toStdString();
        EXPECT_EQ(run.exitCode, 1) << c.path.toStdString();
    }
    close(fd);
}

TEST(NonRegularFiles, APipeIsReadToItsEndAsJsonOrAsAnArchive) {
    const std::string json = ReadTestData("sample-small.json");
    ZipEntry member;
    member.name = "conversations.json";
    member.data = json;
    const std::string zip = BuildZip({member});
    // The same fixture opened by its path gives the output to compare with. It has to succeed and
    // print something, or two empty outputs would count as a match.
    const CliRun file = RunCli({QStringLiteral("list"), QStringLiteral("sample-small.json")});
    ASSERT_EQ(file.exitCode, 0);
    ASSERT_FALSE(file.out.isEmpty());
    for (const std::string& input : {json, zip}) {
        // The size is passed along because an archive holds zero bytes, at which a plain C string
        // would end.
        const CliRun piped = RunCli({QStringLiteral("list"), QStringLiteral("/dev/stdin")},
                                    QByteArray(input.data(), static_cast<qsizetype>(input.size())));
        EXPECT_EQ(piped.out.toStdString(), file.out.toStdString());
        EXPECT_EQ(piped.err.toStdString(), "");
        EXPECT_EQ(piped.exitCode, 0);
    }
}

}  // namespace
}  // namespace pd::test

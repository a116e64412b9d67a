// parleydeck-cli export stopped by a signal while it writes a page: the
// temporary file it was writing goes with it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>

namespace pd::test {
namespace {

// Four conversations of 4 MB of text each: a page takes long enough to write
// that the signal comes while its temporary file is open.
QString WriteLargeExport(const QString& path) {
    const std::string text(4 << 20, 'x');
    std::string json = "[";
    for (int i = 0; i < 4; ++i) {
        if (i > 0) json += ',';
        json +=
            R"j({"title":"t)j" + std::to_string(i) +
            R"j(","create_time":1709640000,"current_node":"m","mapping":{"m":{"message":{"author":{"role":"user"},)j"
            R"j("content":{"content_type":"text","parts":[")j" +
            text + "\"]}}}}}";
    }
    json += ']';
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(json.data(), static_cast<qint64>(json.size()));
    return path;
}

QStringList Temporaries(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".parleydeck-*.tmp")}, QDir::Files | QDir::Hidden);
}

class InterruptedExport : public testing::TestWithParam<int> {};

// Runs an export into a new folder `out` and sends `signal` once its first
// temporary file is made. Gives how the process ended.
QProcess::ExitStatus ExportStoppedBy(int signal, const QString& file, const QString& out) {
    EXPECT_TRUE(QDir().mkpath(out));

    // Told of the first temporary file as it is made.
    const int watch = inotify_init1(IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    EXPECT_GE(inotify_add_watch(watch, QFile::encodeName(out).constData(), IN_CREATE), 0);

    QProcess process;
    process.setProgram(QStringLiteral(PARLEYDECK_CLI));
    process.setArguments({QStringLiteral("export"), file, out});
    // A job started in the background has SIGINT ignored, which the tool
    // keeps ignored: the child starts with the signals' default actions.
    process.setChildProcessModifier([] {
        for (const int each : {SIGINT, SIGTERM, SIGHUP}) ::signal(each, SIG_DFL);
    });
    process.start();
    EXPECT_TRUE(process.waitForStarted());

    bool seen = false;
    alignas(inotify_event) char events[4096];
    pollfd ready{watch, POLLIN, 0};
    while (!seen && poll(&ready, 1, 60000) == 1) {
        const ssize_t n = read(watch, events, sizeof events);
        for (ssize_t at = 0; n > 0 && at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && QByteArray(event->name).startsWith(".parleydeck-")) seen = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    EXPECT_TRUE(seen);
    if (seen) kill(static_cast<pid_t>(process.processId()), signal);
    EXPECT_TRUE(process.waitForFinished(60000));
    return process.exitStatus();
}

TEST_P(InterruptedExport, LeavesNoTemporaryFile) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString file = WriteLargeExport(tmp.filePath(QStringLiteral("e.json")));
    ASSERT_FALSE(file.isEmpty());
    // On a busy machine the export can finish before the signal lands; it is
    // then run again, so that one run at least is ended by the signal.
    bool stopped = false;
    for (int run = 0; run < 8 && !stopped && !HasFailure(); ++run) {
        const QString out = tmp.filePath(QStringLiteral("out%1").arg(run));
        stopped = ExportStoppedBy(GetParam(), file, out) == QProcess::CrashExit;
        EXPECT_EQ(Temporaries(out).join(u' ').toStdString(), "");
    }
    EXPECT_TRUE(stopped);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedExport, testing::Values(SIGINT, SIGTERM, SIGHUP), [](const testing::TestParamInfo<int>& row) {
        return std::string(row.param == SIGINT ? "SIGINT" : row.param == SIGTERM ? "SIGTERM" : "SIGHUP");
    });

}  // namespace
}  // namespace pd::test

/*
 * Runs the built tool as a child process in the test data folder and collects its output and exit
 * code; the short form passes empty input to the full one.
 */
#include "cli_run.h"

#include <QProcess>

namespace pd::test {

CliRun RunCli(const QStringList& arguments) { return RunCli(arguments, QByteArray()); }

CliRun RunCli(const QStringList& arguments, const QByteArray& input, const std::function<void()>& inChild) {
    QProcess process;
    process.setProgram(QStringLiteral(PARLEYDECK_CLI));
    process.setArguments(arguments);
    process.setWorkingDirectory(QStringLiteral(PARLEYDECK_TEST_DATA));
    if (inChild) process.setChildProcessModifier(inChild);
    process.start();
    process.write(input);
    // Without this, a tool reading standard input would wait for more until the time-out.
    process.closeWriteChannel();
    CliRun run;
    // Generous: the sanitizer build is slow.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        // Here run still has exitCode -1 and no output.
        return run;
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
    return run;
}

}  // namespace pd::test

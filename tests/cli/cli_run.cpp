#include "cli_run.h"

#include <QProcess>

namespace pd::test {

CliRun RunCli(const QStringList& arguments) {
    QProcess process;
    process.setProgram(QStringLiteral(PARLEYDECK_CLI));
    process.setArguments(arguments);
    process.setWorkingDirectory(QStringLiteral(PARLEYDECK_TEST_DATA));
    process.start();
    CliRun run;
    // Generous: the sanitizer build is slow.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
    return run;
}

}  // namespace pd::test

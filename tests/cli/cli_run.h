#pragma once

#include <QByteArray>
#include <QStringList>

namespace pd::test {

// What one call of the tool gave.
struct CliRun {
    QByteArray out;
    QByteArray err;
    int exitCode = -1;  // -1 when it did not exit normally (a crash, a time-out)
};

// Runs parleydeck-cli with `arguments` in the test data folder, so that file
// arguments are given relative to it.
CliRun RunCli(const QStringList& arguments);
// The same, with `input` on its standard input (a pipe).
CliRun RunCli(const QStringList& arguments, const QByteArray& input);

}  // namespace pd::test

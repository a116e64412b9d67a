#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>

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
// The same, with `input` on its standard input (a pipe), and `inChild` run in
// the child before the tool starts (to set a limit, say).
CliRun RunCli(const QStringList& arguments, const QByteArray& input, const std::function<void()>& inChild = {});

}  // namespace pd::test

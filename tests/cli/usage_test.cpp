/*
 * Runs the command-line program through RunCli with nothing but arguments that need no readable
 * input, then checks the exit code and both output streams. Help and version requests must succeed
 * on standard output, while malformed command lines must exit with 2 and put the usage text on
 * standard error alone. The error test takes its expected text from a live help run, so the two
 * wordings cannot drift apart.
 */
#include "cli_run.h"

#include "base/version.h"

#include <gtest/gtest.h>

namespace pd::test {
namespace {

TEST(Usage, HelpPrintsUsageOnStandardOutput) {
    const CliRun run = RunCli({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("Usage: parleydeck-cli ")) << run.out.toStdString();
    // These are fragments of the usage text, so its layout can change freely as long as each
    // command keeps its argument names and their order.
    for (const char* command :
         {"list FILE", "show FILE INDEX", "tree FILE INDEX", "details FILE INDEX", "search FILE TERM", "--version"}) {
        EXPECT_TRUE(run.out.contains(command)) << command;
    }
    EXPECT_TRUE(run.err.isEmpty());
}

TEST(Usage, VersionPrintsTheProjectVersion) {
    const CliRun run = RunCli({QStringLiteral("--version")});
    EXPECT_EQ(run.exitCode, 0);
    // The macro must expand to a string literal, since it is joined to its neighbours at compile
    // time. Equality also fixes the single newline at the end.
    EXPECT_EQ(run.out, QByteArray("parleydeck-cli " PARLEYDECK_VERSION "\n"));
}

// Usage errors are found before any file is read: the file named here does not exist.
TEST(Usage, ErrorsPrintUsageOnStandardErrorAndExitWithTwo) {
    const QByteArray usage = RunCli({QStringLiteral("--help")}).out;
    const QString file = QStringLiteral("no-such-file.json");
    // The rows cover a missing or unknown command, a command in the wrong case, too few or too
    // many arguments, and indexes that are not plain digits, such as "1.0", " 1" and "0x1".
    const QStringList cases[] = {
        {},
        {QStringLiteral("frobnicate"), file},
        {QStringLiteral("LIST"), file},
        {QStringLiteral("list")},
        {QStringLiteral("list"), file, QStringLiteral("extra")},
        {QStringLiteral("show"), file},
        {QStringLiteral("show"), file, QStringLiteral("1"), QStringLiteral("2")},
        {QStringLiteral("show"), file, QStringLiteral("x")},
        {QStringLiteral("tree"), file, QStringLiteral("1.0")},
        {QStringLiteral("details"), file, QStringLiteral("")},
        {QStringLiteral("details"), file, QStringLiteral(" 1")},
        {QStringLiteral("show"), file, QStringLiteral("-")},
        {QStringLiteral("show"), file, QStringLiteral("0x1")},
        {QStringLiteral("search"), file},
        {QStringLiteral("search"), file, QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("--help"), QStringLiteral("list")},
        {QStringLiteral("--version"), QStringLiteral("x")},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err, usage);
    }
}

}  // namespace
}  // namespace pd::test

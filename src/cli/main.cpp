// parleydeck-cli: prints what the viewer shows for an export file, for
// scripts and for checking the viewer's output.

#include "base/exception_message.h"
#include "base/version.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/utf8_output.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void WriteError(const QString& message) {
    const std::string bytes = pd::cli::ToUtf8(message) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<pd::cli::CommandLine> line = pd::cli::ParseCommandLine(argc, argv);
    if (!line) {
        std::fputs(pd::cli::UsageText(), stderr);
        return kExitUsage;
    }
    switch (line->command->action) {
        case pd::cli::Action::PrintHelp:
            std::fputs(pd::cli::UsageText(), stdout);
            return 0;
        case pd::cli::Action::PrintVersion:
            std::fputs("parleydeck-cli " PARLEYDECK_VERSION "\n", stdout);
            return 0;
        case pd::cli::Action::ReadFile:
            break;
    }

    pd::cli::Utf8Output out(stdout);
    try {
        const int status = pd::cli::RunCommand(*line, out);
        out.flush();
        if (std::ferror(stdout)) {
            // A full disk or a closed pipe: the output is incomplete, so say so.
            WriteError(QStringLiteral("出力を書き込めません"));
            return kExitFailure;
        }
        return status;
    } catch (const std::exception&) {
        // The message the viewer's error box shows (without its closing "."
        // rule); what the pane held when the failure was raised comes first.
        out.flush();
        WriteError(pd::ExceptionMessage(std::current_exception()));
    }
    return kExitFailure;
}

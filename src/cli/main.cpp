// parleydeck-cli: prints what the viewer shows for an export file, for
// scripts and for checking the viewer's output.

#include "base/failure.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/utf8_output.h"
#include "parleydeck_version.h"

#include <cstdio>
#include <exception>
#include <new>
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
        pd::cli::RunCommand(*line, out);
        out.flush();
        if (std::ferror(stdout)) {
            // A full disk or a closed pipe: the output is incomplete, so say so.
            WriteError(QStringLiteral("出力を書き込めません"));
            return kExitFailure;
        }
        return 0;
    } catch (const pd::Failure& e) {
        // The viewer's own text; what the pane held when the failure was raised comes first.
        out.flush();
        WriteError(e.message());
    } catch (const std::bad_alloc&) {
        out.flush();
        WriteError(QStringLiteral("メモリが足りません"));  // as the viewer says it
    } catch (const std::exception& e) {
        out.flush();
        WriteError(QString::fromUtf8(e.what()));
    }
    return kExitFailure;
}

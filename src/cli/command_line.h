#pragma once

#include <QString>

#include <optional>

namespace pd::cli {

enum class Command { List, Show, Tree, Details, Search, Help, Version };

// One call of the tool, as its arguments ask for it.
struct CommandLine {
    Command command = Command::Help;
    QString file;
    int index = -1;  // Show, Tree, Details; an integer outside int's range stays out of range as -1
    QString term;    // Search
};

// None for a usage error: an unknown command, a wrong number of arguments,
// an INDEX that is not an integer.
std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv);

// The usage text, lines ended by "\n".
const char* UsageText();

}  // namespace pd::cli

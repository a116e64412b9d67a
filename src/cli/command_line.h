#pragma once

#include "exporter/page_exporter.h"

#include <QString>

#include <optional>
#include <span>
#include <string_view>

namespace pd {
class ConversationArchive;
}

namespace pd::cli {

class Utf8Output;
struct CommandLine;

// What a command does once its arguments are read.
enum class Action { PrintHelp, PrintVersion, ReadFile };

// What follows FILE on the command line.
enum class Operand { None, Index, Term, Folder };

// One command of the tool: how it is called, what --help says of it and,
// for the commands that read a file, what runs.
struct CommandEntry {
    std::string_view name;
    Action action;
    Operand operand;
    std::string_view options;  // the options it takes, as its synopsis shows them; empty for none
    std::string_view help;     // its --help lines after the synopsis, each ended by "\n"
    // Gives the exit status of a run that did not fail.
    int (*run)(const ConversationArchive& archive, const CommandLine& line, Utf8Output& out);
    // Whether it reads the prepared search text; a load for a command that
    // does not leaves it out.
    bool searches = true;
};

// Every command, in the order --help lists them.
std::span<const CommandEntry> Commands();

// One call of the tool, as its arguments ask for it.
struct CommandLine {
    const CommandEntry* command = nullptr;
    QString file;
    int index = -1;            // Operand::Index; an integer outside int's range stays out of range as -1
    QString term;              // Operand::Term
    ExporterOptions exporter;  // Operand::Folder: DIR and the options
};

// None for a usage error: an unknown command, a wrong number of arguments,
// an INDEX that is not an integer, an unknown option or value, DIR "-"
// without --index, --update with --index, --force or DIR "-".
std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv);

// The usage text, lines ended by "\n".
const char* UsageText();

}  // namespace pd::cli

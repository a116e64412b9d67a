#include "cli/command_line.h"

#include "text/utf8_text.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

namespace pd::cli {

namespace {

// An optional sign and at least one decimal digit, nothing else. A value
// beyond int's range is no position of any array: it becomes -1.
std::optional<int> ParseIndex(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        if (!overflow) {
            value = value * 10 + (c - '0');
            overflow = value > INT_MAX;
        }
    }
    if (overflow) return -1;
    return negative ? -static_cast<int>(value) : static_cast<int>(value);
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv) {
    if (argc < 2) return std::nullopt;
    const std::string_view name = argv[1];
    const CommandEntry* command = nullptr;
    for (const CommandEntry& entry : Commands())
        if (entry.name == name) command = &entry;
    if (!command) return std::nullopt;

    const bool takesFile = command->action == Action::ReadFile;
    const int operands = (takesFile ? 1 : 0) + (command->operand == Operand::None ? 0 : 1);
    if (argc - 2 != operands) return std::nullopt;

    CommandLine line;
    line.command = command;
    if (command->operand == Operand::Term) line.term = Utf8Text(argv[3]);
    if (command->operand == Operand::Index) {
        const std::optional<int> index = ParseIndex(argv[3]);
        if (!index) return std::nullopt;
        line.index = *index;
    }
    if (takesFile) line.file = QFile::decodeName(argv[2]);
    return line;
}

const char* UsageText() {
    // Built once from the command table: a synopsis column, then the
    // command's lines, the later ones under the first.
    static const std::string text = [] {
        constexpr std::size_t kColumn = 21;
        std::string out =
            "Usage: parleydeck-cli COMMAND [ARGUMENTS]\n"
            "Prints what the viewer shows for a JSON export of chat conversations.\n"
            "FILE is the export, or the zip archive that holds it as conversations.json.\n"
            "\n"
            "Commands:\n";
        for (const CommandEntry& entry : Commands()) {
            std::string synopsis(entry.name);
            if (entry.action == Action::ReadFile) synopsis += " FILE";
            if (entry.operand == Operand::Index) synopsis += " INDEX";
            if (entry.operand == Operand::Term) synopsis += " TERM";
            synopsis.resize(std::max(kColumn, synopsis.size() + 1), ' ');
            std::string_view help = entry.help;
            bool first = true;
            while (!help.empty()) {
                const std::size_t end = help.find('\n') + 1;
                out += "  ";
                out += first ? synopsis : std::string(kColumn, ' ');
                out += help.substr(0, end);
                help.remove_prefix(end);
                first = false;
            }
        }
        return out;
    }();
    return text.c_str();
}

}  // namespace pd::cli

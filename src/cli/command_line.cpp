#include "cli/command_line.h"

#include "text/utf8_text.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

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

// Reads one option of the export command, with its value when it takes one
// (as the next argument or after "="); false when it is not one of them.
bool ReadExporterOption(std::string_view option, const char* const*& next, const char* const* end,
                        ExporterOptions& options) {
    std::string_view value;
    bool hasValue = false;
    if (const std::size_t equals = option.find('='); equals != std::string_view::npos) {
        value = option.substr(equals + 1);
        option = option.substr(0, equals);
        hasValue = true;
    }
    if (option == "--force") {
        options.force = true;
        return !hasValue;
    }
    if (option == "--update") {
        options.update = true;
        return !hasValue;
    }
    if (option != "--format" && option != "--branches" && option != "--index") return false;
    if (!hasValue) {
        if (next == end) return false;
        value = *next++;
    }
    if (option == "--format") {
        if (value != "markdown" && value != "html") return false;
        options.format = value == "html" ? PageFormatChoice::Html : PageFormatChoice::Markdown;
    } else if (option == "--branches") {
        if (value != "current" && value != "all") return false;
        options.branches = value == "all" ? BranchChoice::All : BranchChoice::Current;
    } else {
        const std::optional<int> index = ParseIndex(value);
        if (!index) return false;
        options.index = *index;
    }
    return true;
}

std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv) {
    if (argc < 2) return std::nullopt;
    const std::string_view name = argv[1];
    const CommandEntry* command = nullptr;
    for (const CommandEntry& entry : Commands())
        if (entry.name == name) command = &entry;
    if (!command) return std::nullopt;

    CommandLine line;
    line.command = command;
    // Options may stand anywhere after the command; "-" is an operand.
    std::vector<const char*> operands;
    const char* const* end = argv + argc;
    for (const char* const* arg = argv + 2; arg != end;) {
        const std::string_view text = *arg++;
        if (!command->options.empty() && text.starts_with("--")) {
            if (!ReadExporterOption(text, arg, end, line.exporter)) return std::nullopt;
        } else {
            operands.push_back(text.data());
        }
    }

    const bool takesFile = command->action == Action::ReadFile;
    const std::size_t wanted = (takesFile ? 1u : 0u) + (command->operand == Operand::None ? 0u : 1u);
    if (operands.size() != wanted) return std::nullopt;

    if (command->operand == Operand::Term) line.term = Utf8Text(operands[1]);
    if (command->operand == Operand::Index) {
        const std::optional<int> index = ParseIndex(operands[1]);
        if (!index) return std::nullopt;
        line.index = *index;
    }
    if (command->operand == Operand::Folder) {
        line.exporter.folder = QFile::decodeName(operands[1]);
        // Standard output takes one page.
        if (line.exporter.folder == u"-" && !line.exporter.index) return std::nullopt;
        // An update takes the whole export into a folder, and replaces nothing blindly.
        if (line.exporter.update && (line.exporter.index || line.exporter.force || line.exporter.folder == u"-"))
            return std::nullopt;
    }
    if (takesFile) line.file = QFile::decodeName(operands[0]);
    return line;
}

const char* UsageText() {
    // Built once from the command table: a synopsis column, then the
    // command's lines, the later ones under the first.
    static const std::string text = [] {
        constexpr std::size_t kColumn = 21;
        std::string out =
            "Usage: parleydeck-cli COMMAND [ARGUMENTS]\n"
            "Prints what the viewer shows for a JSON export of chat conversations,\n"
            "or writes its conversations out as Markdown or HTML pages.\n"
            "FILE is the export file, the zip archive as downloaded, or the unpacked\n"
            "export folder (or the export_manifest.json in it).\n"
            "\n"
            "Commands:\n";
        for (const CommandEntry& entry : Commands()) {
            std::string synopsis(entry.name);
            if (!entry.options.empty()) {
                synopsis += ' ';
                synopsis += entry.options;
            }
            if (entry.action == Action::ReadFile) synopsis += " FILE";
            if (entry.operand == Operand::Index) synopsis += " INDEX";
            if (entry.operand == Operand::Term) synopsis += " TERM";
            if (entry.operand == Operand::Folder) synopsis += " DIR";
            std::string_view help = entry.help;
            bool first = true;
            // A synopsis too long for the column has its lines below it.
            if (synopsis.size() >= kColumn) {
                out += "  " + synopsis + "\n";
                first = false;
            }
            synopsis.resize(std::max(kColumn, synopsis.size() + 1), ' ');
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

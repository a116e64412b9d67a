#include "cli/command_line.h"

#include "text/utf8_text.h"

#include <QFile>

#include <climits>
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
    const int operands = argc - 2;
    CommandLine line;

    if (name == "--help" || name == "--version") {
        if (operands != 0) return std::nullopt;
        line.command = name == "--help" ? Command::Help : Command::Version;
        return line;
    }

    if (name == "list") {
        if (operands != 1) return std::nullopt;
        line.command = Command::List;
    } else if (name == "search") {
        if (operands != 2) return std::nullopt;
        line.command = Command::Search;
        line.term = Utf8Text(argv[3]);
    } else if (name == "show" || name == "tree" || name == "details") {
        if (operands != 2) return std::nullopt;
        line.command = name == "show" ? Command::Show : name == "tree" ? Command::Tree : Command::Details;
        const std::optional<int> index = ParseIndex(argv[3]);
        if (!index) return std::nullopt;
        line.index = *index;
    } else {
        return std::nullopt;
    }
    line.file = QFile::decodeName(argv[2]);
    return line;
}

const char* UsageText() {
    return "Usage: parleydeck-cli COMMAND [ARGUMENTS]\n"
           "Prints what the viewer shows for a JSON export of chat conversations.\n"
           "FILE is the export, or the zip archive that holds it as conversations.json.\n"
           "\n"
           "Commands:\n"
           "  list FILE            the conversation list: index, a tab, the entry text\n"
           "  show FILE INDEX      the transcript of the conversation at position INDEX\n"
           "                       of the root array\n"
           "  tree FILE INDEX      the title's caption, then each message's caption\n"
           "                       behind two spaces\n"
           "  details FILE INDEX   for each message, the lines shown when it is\n"
           "                       selected, then a line <<<>>>\n"
           "  search FILE TERM     the list narrowed to the conversations that hold TERM\n"
           "                       (letter case ignored)\n"
           "  --help               this text\n"
           "  --version            the version\n";
}

}  // namespace pd::cli

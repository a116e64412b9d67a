/*
 * Ties each command name to the code that carries it out. RunCommand loads the archive for the
 * parsed command line and calls the run function of its table entry, which gathers text in the
 * shared output and returns the exit status. The argument parser and the usage text read the same
 * table through Commands(), so a changed row changes what is accepted, what is documented and what
 * runs. Failures pass through here as exceptions, up to main.
 */
#include "cli/commands.h"

#include "archive/conversation_archive.h"
#include "cli/progress_line.h"
#include "cli/utf8_output.h"
#include "exporter/page_exporter.h"
#include "records/conversation_data.h"
#include "view/conversation_view.h"
#include "view/node_details.h"

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pd::cli {

namespace {

// The number is the record's own Index, not a count of rows, so a search listing keeps the numbers
// its records carry. An entry of several lines has the prefix on its first line only.
void WriteEntries(const std::vector<TConversationData>& records, Utf8Output& out) {
    std::string prefix;
    for (const TConversationData& record : records) {
        prefix = std::to_string(record.Index);
        prefix.push_back('\t');
        out.writeRaw(prefix);
        out.writeLines(EntryText(record));
    }
}

void WriteAdditions(const QStringList& additions, Utf8Output& out) {
    for (const QString& addition : additions) out.writeLines(addition);
}

int RunList(const ConversationArchive& archive, const CommandLine&, Utf8Output& out) {
    WriteEntries(archive.records(), out);
    return 0;
}

int RunSearch(const ConversationArchive& archive, const CommandLine& line, Utf8Output& out) {
    WriteEntries(archive.search(line.term), out);
    return 0;
}

// The view commands write what they can, then raise the view's failure.
int RunShow(const ConversationArchive& archive, const CommandLine& line, Utf8Output& out) {
    const ConversationView view = BuildConversationView(&archive, line.index);
    WriteAdditions(view.memoAdditions, out);
    // Comes last because it may throw: the text is in the output's buffer by then, and main
    // flushes that before it prints the message.
    view.raiseFailure();
    return 0;
}

int RunTree(const ConversationArchive& archive, const CommandLine& line, Utf8Output& out) {
    const ConversationView view = BuildConversationView(&archive, line.index);
    if (view.hasTopNode) {
        out.writeLines(view.topCaption);
        // A caption of several lines is indented on its first line only.
        for (const MessageNode& node : view.nodes) out.writeLines(QStringLiteral("  ") + node.caption);
    }
    view.raiseFailure();
    return 0;
}

int RunDetails(const ConversationArchive& archive, const CommandLine& line, Utf8Output& out) {
    const ConversationView view = BuildConversationView(&archive, line.index);
    for (const MessageNode& node : view.nodes) {
        WriteAdditions(NodeDetails(node.data), out);
        // Written for a message without details too, so the third block belongs to the third node.
        out.writeRaw("<<<>>>\n");
    }
    view.raiseFailure();
    return 0;
}

// Pages go to DIR, or the one page to standard output; progress goes to a
// terminal on standard error.
int RunExport(const ConversationArchive& archive, const CommandLine& line, Utf8Output& out) {
    // Its destructor clears the line when ExportPages throws, before main prints the error
    // message.
    ProgressLine progress(stderr);
    const ExportOutcome outcome = ExportPages(
        archive, line.file, line.exporter, [&](int done, int total) { progress.show(done, total); },
        [&](std::string_view bytes) { out.writeRaw(bytes); });
    // Must precede the report, which goes to the same stream.
    progress.finish();
    if (!line.exporter.update) return 0;
    std::string report;
    if (outcome.written == 0)
        report = ToUtf8(QStringLiteral("フォルダーのページはすでに最新です。何も書き込んでいません")) + "\n";
    for (const QString& look : outcome.needsLook) report += ToUtf8(look) + "\n";
    std::fwrite(report.data(), 1, report.size(), stderr);
    return outcome.needsLook.isEmpty() ? 0 : kExitNeedsALook;
}

// Names must be unique, as the parser keeps the last match. A help text must end with a line
// break: UsageText cuts it line by line and would loop forever on a rest without one. Where the
// options are empty, a word such as --force counts as an operand, so search can look for it. main
// answers the rows with a null run before RunCommand is reached.
constexpr CommandEntry kCommands[] = {
    {"list", Action::ReadFile, Operand::None, {}, "the conversation list: index, a tab, the entry text\n", RunList},
    {"show",
     Action::ReadFile,
     Operand::Index,
     {},
     "the transcript of the conversation at position INDEX\n"
     "of the root array\n",
     RunShow},
    {"tree",
     Action::ReadFile,
     Operand::Index,
     {},
     "the title's caption, then each message's caption\n"
     "behind two spaces\n",
     RunTree},
    {"details",
     Action::ReadFile,
     Operand::Index,
     {},
     "for each message, the lines shown when it is\n"
     "selected, then a line <<<>>>\n",
     RunDetails},
    {"search",
     Action::ReadFile,
     Operand::Term,
     {},
     "the list narrowed to the conversations that hold TERM\n"
     "(letter case ignored)\n",
     RunSearch},
    {"export", Action::ReadFile, Operand::Folder,
     "[--format markdown|html] [--branches current|all] [--index N] [--force | --update]",
     "writes every conversation into DIR as a page (Markdown\n"
     "by default, or HTML) with its images, and an index\n"
     "page; --branches all adds every other branch;\n"
     "--index N writes only conversation N, to standard\n"
     "output when DIR is -; --force replaces files in DIR;\n"
     "--update brings the pages in DIR in step with FILE:\n"
     "new and changed pages only, none deleted, edited\n"
     "pages kept (status 3 when one needs a look)\n",
     RunExport, false},
    {"--help", Action::PrintHelp, Operand::None, {}, "this text\n", nullptr},
    {"--version", Action::PrintVersion, Operand::None, {}, "the version\n", nullptr},
};

}  // namespace

std::span<const CommandEntry> Commands() { return kCommands; }

// Needs a command with a run function. The archive is owned here and outlives that call.
int RunCommand(const CommandLine& line, Utf8Output& out) {
    const std::unique_ptr<ConversationArchive> archive =
        ConversationArchive::load(line.file, line.command->searches ? SearchText::Prepared : SearchText::LeftOut);
    return line.command->run(*archive, line, out);
}

}  // namespace pd::cli

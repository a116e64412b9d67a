#include "cli/commands.h"

#include "archive/conversation_archive.h"
#include "records/conversation_data.h"
#include "view/conversation_view.h"
#include "view/node_details.h"

#include <string>
#include <vector>

namespace pd::cli {

namespace {

void WriteEntries(const std::vector<TConversationData>& records, Utf8Output& out) {
    std::string prefix;
    for (const TConversationData& record : records) {
        prefix = std::to_string(record.Index);
        prefix.push_back('\t');
        out.WriteRaw(prefix);
        out.WriteLines(EntryText(record));
    }
}

void WriteAdditions(const QStringList& additions, Utf8Output& out) {
    for (const QString& addition : additions) out.WriteLines(addition);
}

void WriteTranscript(const ConversationView& view, Utf8Output& out) {
    WriteAdditions(view.memoAdditions, out);
}

void WriteTree(const ConversationView& view, Utf8Output& out) {
    if (!view.hasTopNode) return;
    out.WriteLines(view.topCaption);
    for (const MessageNode& node : view.nodes) out.WriteLines(QStringLiteral("  ") + node.caption);
}

void WriteDetails(const ConversationView& view, Utf8Output& out) {
    for (const MessageNode& node : view.nodes) {
        WriteAdditions(NodeDetails(node.data), out);
        out.WriteRaw("<<<>>>\n");
    }
}

}  // namespace

void RunCommand(const CommandLine& line, Utf8Output& out) {
    const std::unique_ptr<ConversationArchive> archive = ConversationArchive::Load(line.file);
    switch (line.command) {
        case Command::List:
            WriteEntries(archive->records(), out);
            return;
        case Command::Search:
            WriteEntries(archive->Search(line.term), out);
            return;
        case Command::Show:
        case Command::Tree:
        case Command::Details: {
            const ConversationView view = BuildConversationView(&archive->document(), line.index);
            if (line.command == Command::Show) WriteTranscript(view, out);
            if (line.command == Command::Tree) WriteTree(view, out);
            if (line.command == Command::Details) WriteDetails(view, out);
            view.RaiseFailure();
            return;
        }
        case Command::Help:
        case Command::Version:
            return;
    }
}

}  // namespace pd::cli

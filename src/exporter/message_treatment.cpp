#include "exporter/message_treatment.h"

#include "json/json_fields.h"

#include <array>

namespace pd {

namespace {

// One row: "*" matches anything, "" a missing value. The first row that
// matches decides.
struct Row {
    std::string_view role;
    std::string_view author;  // the author's name: a tool's name
    std::string_view recipient;
    std::string_view contentType;
    std::string_view channel;
    Treatment treatment;
};

using T = Treatment;

constexpr std::array kRows = {
    // What the model is told, not what was said.
    Row{"system", "*", "*", "*", "*", T::LeftOut},
    Row{"developer", "*", "*", "*", "*", T::LeftOut},
    Row{"*", "*", "*", "model_editable_context", "*", T::LeftOut},
    // Thinking before the answer.
    Row{"*", "*", "*", "thoughts", "*", T::Reasoning},
    Row{"*", "*", "*", "reasoning_recap", "*", T::Reasoning},
    Row{"assistant", "*", "*", "*", "analysis", T::Reasoning},
    // What tools gave back.
    Row{"*", "*", "*", "execution_output", "*", T::Output},
    Row{"*", "*", "*", "tether_browsing_display", "*", T::Results},
    Row{"*", "*", "*", "tether_quote", "*", T::Quote},
    Row{"tool", "browser", "*", "text", "*", T::Results},
    Row{"tool", "web", "*", "text", "*", T::Results},
    // Code run for the user is shown; a call to any other tool (a search
    // query, a tool's arguments) is plumbing.
    Row{"assistant", "*", "python", "code", "*", T::Code},
    Row{"assistant", "*", "all", "code", "*", T::Code},
    Row{"assistant", "*", "*", "code", "*", T::LeftOut},
    Row{"assistant", "*", "all", "*", "*", T::Shown},
    Row{"assistant", "*", "*", "*", "*", T::LeftOut},
    Row{"*", "*", "*", "code", "*", T::Code},
    Row{"*", "*", "*", "*", "*", T::Shown},
};

bool Matches(std::string_view pattern, std::string_view value) { return pattern == "*" || pattern == value; }

// A string member's raw bytes; the names compared here hold no escapes.
std::string_view Raw(JsonValue object, std::string_view name) {
    const JsonValue value = object.member(name);
    return value.isString() ? value.raw() : std::string_view();
}

}  // namespace

Treatment TreatmentOf(std::string_view role, std::string_view author, std::string_view recipient,
                      std::string_view contentType, std::string_view channel) {
    // No recipient is the conversation's own.
    if (recipient.empty()) recipient = "all";
    for (const Row& row : kRows) {
        if (Matches(row.role, role) && Matches(row.author, author) && Matches(row.recipient, recipient) &&
            Matches(row.contentType, contentType) && Matches(row.channel, channel))
            return row.treatment;
    }
    return T::Shown;
}

Treatment TreatmentOf(JsonValue message) {
    const JsonValue author = message.member("author");
    return TreatmentOf(Raw(author, "role"), Raw(author, "name"), Raw(message, "recipient"),
                       Raw(message.member("content"), "content_type"), Raw(message, "channel"));
}

std::string_view ToolLanguage(std::string_view recipient) {
    if (recipient == "python") return "python";
    return {};
}

QString ShownToolName(const QString& name) {
    // Internal names are random letters and digits ("t2uay3k.sj1i4kz");
    // the names of tools people know hold no digit.
    if (name.isEmpty() || name == u"null" || name.size() > 40) return {};
    for (const QChar c : name)
        if (c.isDigit() || !(c.isLetter() || c == u'_' || c == u'.' || c == u'-')) return {};
    return name;
}

}  // namespace pd

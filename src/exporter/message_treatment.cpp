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
    // The tools people know by name; any other name is an internal id
    // ("t2uay3k.sj1i4kz") or a plug-in's, and says nothing to a reader.
    static constexpr std::array<std::u16string_view, 11> kKnown = {
        u"python", u"browser", u"web",       u"dalle",     u"file_search", u"myfiles_browser",
        u"bio",    u"canmore", u"image_gen", u"container", u"computer"};
    const QStringView family = QStringView(name).left(name.indexOf(u'.'));
    for (const std::u16string_view known : kKnown)
        if (family == QStringView(known)) return name;
    return {};
}

}  // namespace pd

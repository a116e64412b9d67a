#pragma once

#include "json/json_document.h"

#include <QString>

#include <string_view>

namespace pd {

// How a page treats a message, by who wrote it, for whom, and its content
// kind. Decided in one table (message_treatment.cpp), so that what a tool's
// messages show is read in one place.
enum class Treatment {
    Shown,      // the conversation itself
    Code,       // code the model ran; a tool that implies the language gives it
    Output,     // what a tool printed, labelled as output
    Results,    // search results: a short list of title links
    Quote,      // a quoted page: folded (HTML) or only its link (Markdown)
    Reasoning,  // the model's thinking: set apart, folded (HTML), quoted (Markdown)
    LeftOut,    // instructions to the model and tool plumbing: not on the page
};

// The treatment of `message` (an object with author, recipient, content).
// A message the export marks hidden is left out by the outline before this.
Treatment TreatmentOf(JsonValue message);

// The treatment of one row's key, for the table's own tests: the author's
// role and name, the recipient and the content kind ("" for any missing).
Treatment TreatmentOf(std::string_view role, std::string_view author, std::string_view recipient,
                      std::string_view contentType, std::string_view channel);

// The language a tool's code is in when the message does not say it
// ("python" for the python tool); empty when the tool implies none.
std::string_view ToolLanguage(std::string_view recipient);

// The tool's name as a page shows it beside the role: the tools people know
// ("python", "browser", "dalle.text2im") by name, any other name (internal
// ids such as "t2uay3k.sj1i4kz", plug-ins' names) not at all.
QString ShownToolName(const QString& name);

}  // namespace pd

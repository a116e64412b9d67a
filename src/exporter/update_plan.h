#pragma once

#include "exporter/page_format.h"
#include "exporter/page_record.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pd {

// A page of ours found in the folder.
struct KnownPage {
    QString fileName;
    PageRecord record;
};

// A conversation of the export being written: its record's values (the
// page's messages are counted only when it is written).
struct IncomingConversation {
    PageRecord record;      // id, title, times and nodes
    std::size_t input = 0;  // its position among the export's conversations
};

// What an export into a folder again does with one conversation's page.
struct PlannedPage {
    enum class Action {
        Keep,    // the page on disk is what would be written
        Write,   // the page is new, or comes out different, or is renamed
        Relink,  // a page this input does not bring a newer version of, whose links change
    };
    PageRecord record;                 // of the version the page shows
    std::optional<std::size_t> input;  // when this input's version is written
    std::optional<std::size_t> known;  // the page on disk, in the known pages
    bool held = false;                 // this input holds the conversation, in any version
    bool edited = false;               // the page on disk was edited: it stays, the new version goes beside it
    QString fileName;
    PageLinks links;
    Action action = Action::Keep;
};

// Whether version `a` of a conversation replaces version `b`: a later
// update time, or the same and more nodes. A time that is no number is
// older than any.
bool IsNewerVersion(const PageRecord& a, const PageRecord& b);

// Settles every page of the folder after an export of `incoming` into it,
// in the index's order (newest first; the same time by id). `takenNames`
// are the folder's files (a new page takes none of them); `edited` are the
// ids whose page on disk the user changed: it keeps its name and text.
// `makeUp` is PageSource's way of writing pages. A new page is named from its
// conversation's date and title; when that is taken, a short piece of its id
// follows, so the name does not depend on the other conversations in the
// export. A page keeps its name while its date and title give the same.
std::vector<PlannedPage> PlanUpdate(const std::vector<KnownPage>& known,
                                    const std::vector<IncomingConversation>& incoming, const QStringList& takenNames,
                                    const QSet<QString>& edited, const QString& extension, const QString& indexName,
                                    std::string_view makeUp);

}  // namespace pd

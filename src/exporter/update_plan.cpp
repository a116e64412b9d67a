/*
 * Works out what an update does to a folder of pages: the pages known on disk and the incoming
 * conversations are merged to one entry per id, keeping the newer version. New and retitled pages
 * then get names, and all are sorted newest first and linked to their neighbours. Only then can an
 * action be chosen, since it depends on the final name and links. Nothing is read or written here;
 * the result is a plan.
 */
#include "exporter/update_plan.h"

#include "exporter/file_names.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace pd {

namespace {

// NaN compares false with everything, which would break the sorts below; as minus infinity, a
// missing time counts as older than any real one.
double TimeKey(double t) { return std::isnan(t) ? -HUGE_VAL : t; }

QString Stem(const PageRecord& record) { return ConversationFileStem(record.createTime, record.title); }

// The stem with a piece of the conversation's id after it, cut so the piece
// stays whole within the longest name.
QString StemWithId(const PageRecord& record, const QString& extension) {
    const QString piece = PortableName(record.id).left(8);
    // Besides the extension and the piece, eight bytes are held back, one of them for the space:
    // with a 5-byte extension and an 8-byte piece, the stem may take kMaxFileNameBytes less 21.
    const qsizetype room = kMaxFileNameBytes - extension.toUtf8().size() - piece.toUtf8().size() - 8;
    return CutToUtf8Bytes(Stem(record), room).trimmed() + u' ' + piece;
}

}  // namespace

// A strict order: two versions with equal times and node counts are newer in neither direction,
// which PlanUpdate takes as the same version. At equal times, 12 nodes beat 10.
bool IsNewerVersion(const PageRecord& a, const PageRecord& b) {
    const double ta = TimeKey(a.updateTime);
    const double tb = TimeKey(b.updateTime);
    if (ta != tb) return ta > tb;
    return a.nodes > b.nodes;
}

std::vector<PlannedPage> PlanUpdate(const std::vector<KnownPage>& known,
                                    const std::vector<IncomingConversation>& incoming, const QStringList& takenNames,
                                    const QSet<QString>& edited, const QString& extension, const QString& indexName,
                                    std::string_view makeUp) {
    std::vector<PlannedPage> pages;
    QHash<QString, std::size_t> pageOfId;
    // One page per id: the conversation's page rather than a copy written
    // beside an edited one; else the first by name.
    std::vector<std::size_t> knownOrder(known.size());
    for (std::size_t i = 0; i < known.size(); ++i) knownOrder[i] = i;
    std::stable_sort(knownOrder.begin(), knownOrder.end(), [&](std::size_t a, std::size_t b) {
        if (known[a].record.editedCopy != known[b].record.editedCopy) return !known[a].record.editedCopy;
        return known[a].fileName < known[b].fileName;
    });
    for (const std::size_t k : knownOrder) {
        const KnownPage& page = known[k];
        // The sort put the preferred page of an id first, so later ones with that id are left out
        // of the plan.
        if (pageOfId.contains(page.record.id)) continue;
        pageOfId.insert(page.record.id, pages.size());
        PlannedPage planned;
        planned.record = page.record;
        planned.known = k;
        planned.fileName = page.fileName;
        pages.push_back(planned);
    }
    for (const IncomingConversation& conversation : incoming) {
        const auto found = pageOfId.constFind(conversation.record.id);
        if (found == pageOfId.cend()) {
            pageOfId.insert(conversation.record.id, pages.size());
            PlannedPage planned;
            planned.record = conversation.record;
            planned.input = conversation.input;
            planned.held = true;
            pages.push_back(planned);
            continue;
        }
        PlannedPage& planned = pages[*found];
        planned.held = true;
        // The same version again is taken from the input too, in case its
        // page's links changed.
        const bool newer = IsNewerVersion(conversation.record, planned.record);
        const bool same = !newer && !IsNewerVersion(planned.record, conversation.record);
        const bool fromInput = planned.input.has_value();
        // An equal version replaces a page from disk but not one already taken from the input, so
        // of equal duplicates the first stays. If the disk has 10 nodes and the input brings 10,
        // 10 and 12, the first and third are taken. An older version only marks the page as held.
        if (newer || (same && !fromInput)) {
            planned.record = conversation.record;
            planned.input = conversation.input;
            if (!newer && planned.known) {
                // The page's own counts hold for the same version.
                planned.record.messages = known[*planned.known].record.messages;
            }
        }
    }

    FileNameBook names;
    // Pages that keep their name are not claimed below, so a new page avoids their names only if
    // takenNames holds them.
    for (const QString& name : takenNames) names.reserve(name);
    names.reserve(indexName);
    names.reserve(QStringLiteral("assets"));
    // New and retitled pages named in an order of their own, not the input's.
    std::vector<std::size_t> toName;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        PlannedPage& page = pages[i];
        page.edited = page.known && edited.contains(page.record.id);
        // The stems of the old and new record are compared, not the file name, so a page whose
        // name carries an id piece is not renamed on every update. An edited page keeps its name
        // even when retitled.
        if (page.known && (page.edited || Stem(known[*page.known].record) == Stem(page.record))) continue;
        toName.push_back(i);
    }
    // Oldest first, then by id. Ids are unique in pages, so the order is total and a name clash is
    // settled the same way whatever order the input has.
    std::sort(toName.begin(), toName.end(), [&](std::size_t a, std::size_t b) {
        const PageRecord& ra = pages[a].record;
        const PageRecord& rb = pages[b].record;
        if (TimeKey(ra.createTime) != TimeKey(rb.createTime)) return TimeKey(ra.createTime) < TimeKey(rb.createTime);
        return ra.id < rb.id;
    });
    for (const std::size_t i : toName)
        pages[i].fileName = names.claimOr(Stem(pages[i].record), StemWithId(pages[i].record, extension), extension);

    std::vector<std::size_t> order(pages.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const PageRecord& ra = pages[a].record;
        const PageRecord& rb = pages[b].record;
        if (TimeKey(ra.createTime) != TimeKey(rb.createTime)) return TimeKey(ra.createTime) > TimeKey(rb.createTime);
        return ra.id < rb.id;
    });
    std::vector<PlannedPage> ordered;
    ordered.reserve(pages.size());
    // The positions in pageOfId and toName refer to the old order and no longer fit pages after
    // this.
    for (const std::size_t i : order) ordered.push_back(pages[i]);
    pages = std::move(ordered);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        PlannedPage& page = pages[k];
        page.links.index = indexName;
        // Links copy the neighbours' titles and file names, so naming and sorting must be done by
        // now. A new page B between A and C changes A's and C's links, though their own
        // conversations are unchanged.
        if (k > 0) page.links.previous = PageLink{pages[k - 1].record.title, pages[k - 1].fileName};
        if (k + 1 < pages.size()) page.links.next = PageLink{pages[k + 1].record.title, pages[k + 1].fileName};
        page.record.source = PageSource(makeUp, page.record.updateTime, page.record.nodes, page.links);
        // The source in page.record was just overwritten, so the comparison needs the record as it
        // was read from disk.
        const PageRecord* onDisk = page.known ? &known[*page.known].record : nullptr;
        if (!onDisk) {
            page.action = PlannedPage::Action::Write;
        } else if (page.fileName != known[*page.known].fileName || onDisk->source != page.record.source) {
            // A changed name or source calls for a full write when the conversation is in the
            // input; a page known only from disk has nothing to be written from and is relinked.
            page.action = page.input ? PlannedPage::Action::Write : PlannedPage::Action::Relink;
        } else {
            page.action = PlannedPage::Action::Keep;
        }
    }
    return pages;
}

}  // namespace pd

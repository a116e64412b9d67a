#include "records/mapping_index.h"

#include <utility>

namespace pd {

MappingIndex::MappingIndex(JsonValue mapping) {
    for (const JsonMember member : mapping.members()) {
        // Later members of a name are never found, as by a lookup that stops at the first.
        QString name = member.name.text();
        if (!byName_.contains(name)) byName_.insert(std::move(name), member.value);
    }
}

JsonValue MappingIndex::find(const QString& id) const { return byName_.value(id); }

}  // namespace pd

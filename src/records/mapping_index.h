#pragma once

#include "json/json_value.h"

#include <QHash>
#include <QString>

namespace pd {

// The nodes of one "mapping" object by member name, so that a long branch is
// walked in linear time. A lookup finds the first member of a name (names
// compared exactly, code unit by code unit), as a member lookup does.
class MappingIndex {
public:
    explicit MappingIndex(JsonValue mapping);

    // The value of the first member named `id`, of any kind; none when there is none.
    JsonValue find(const QString& id) const;

private:
    QHash<QString, JsonValue> byName_;
};

}  // namespace pd

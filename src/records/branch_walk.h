#pragma once

#include "records/mapping_index.h"

#include <QString>
#include <QStringList>

namespace pd {

// The ids of the current branch, from `currentNode` back along the "parent"
// links: an empty id ends the walk, an id that names no object node is kept
// and ends it, and an id that comes round again ends it before being kept a
// second time, so every input ends.
QStringList WalkBranch(const MappingIndex& mapping, const QString& currentNode);

}  // namespace pd

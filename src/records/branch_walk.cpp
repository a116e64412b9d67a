/*
 * Lists ids from the starting node up to its furthest ancestor, start first.
 */
#include "records/branch_walk.h"

#include "json/json_fields.h"

#include <QSet>

namespace pd {

QStringList WalkBranch(const MappingIndex& mapping, const QString& currentNode) {
    QStringList path;
    QSet<QString> seen;
    QString current = currentNode;
    while (!current.isEmpty()) {
        if (seen.contains(current)) break;
        seen.insert(current);
        path.append(current);
        const JsonValue node = mapping.find(current);
        // A null parent reads as "null", and that id is already in the path when its lookup fails
        // here.
        if (!node.isObject()) break;
        current = JsonGetString(node, "parent");
    }
    return path;
}

}  // namespace pd

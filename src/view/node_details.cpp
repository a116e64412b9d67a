/*
 * Gives three additions, the text whole with its line breaks.
 */
#include "view/node_details.h"

namespace pd {

QStringList NodeDetails(const TChatNodeData& data) {
    return {QStringLiteral("Role: ") + data.Role, QStringLiteral("Text:"), data.Text};
}

}  // namespace pd

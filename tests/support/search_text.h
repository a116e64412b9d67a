#pragma once

#include "json/json_document.h"

#include <QString>

namespace pd {

// The text a search matches a term against: the title line when the title
// text is not empty, then "[" role "] " message text for every message of the
// mapping (all branches, file order, duplicate names included) whose text is
// not blank after Trim; every line ends in CR LF. Empty for none or a value
// that is not an object.
QString BuildSearchText(JsonValue conversation);

}  // namespace pd

/*
 * Tests a text for zero length; a single space is not empty.
 */
#include "text/is_empty_text.h"

namespace pd {

bool IsEmptyText(QStringView s) { return s.isEmpty(); }

}  // namespace pd

#pragma once

#include <QString>

namespace pd {

// The system's own words for an errno value, in the locale's encoding.
QString ErrnoText(int err);

}  // namespace pd

#pragma once

#include <QString>

struct zip_error;

namespace pd {

// libzip's report as the user reads it: the system's reason in our words
// (ErrnoText) when the system failed, otherwise libzip's own text.
QString ZipErrorText(zip_error* error);

}  // namespace pd

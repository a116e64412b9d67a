#include "input/zip_error_text.h"

#include "base/errno_text.h"

#include <zip.h>

namespace pd {

QString ZipErrorText(zip_error* error) {
    // libzip's text for a system failure ends in the C library's English
    // reason; the reason alone says it in the user's words.
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return ErrnoText(zip_error_code_system(error));
    return QString::fromUtf8(zip_error_strerror(error));
}

}  // namespace pd

#pragma once

#include <string>

namespace pd {

// A file's size as a reader takes it in: "512 bytes", "1.5 KB", "12.3 MB",
// "2.0 GB" (powers of 1024, one decimal); empty for a size that is no
// count of bytes (negative, not a number).
std::string FileSizeText(double bytes);

}  // namespace pd

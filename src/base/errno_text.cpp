#include "base/errno_text.h"

#include <cstring>

namespace pd {

QString ErrnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

}  // namespace pd

/*
 * Enlarges the buffer by half, or more when the request needs it.
 */
#include "text/growable_bytes.h"

#include <algorithm>

namespace pd {

void GrowableBytes::Grow(std::size_t needed) { buf_.Grow(std::max(needed + kSlack, buf_.size() + buf_.size() / 2)); }

}  // namespace pd

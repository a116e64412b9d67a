/*
 * Grows by at least half, so repeated small appends seldom remap.
 */
#include "base/growable_bytes.h"

#include <algorithm>

namespace pd {

void GrowableBytes::grow(std::size_t needed) { buf_.grow(std::max(needed + kSlack, buf_.size() + buf_.size() / 2)); }

}  // namespace pd

/*
 * Moves a byte buffer's contents into a larger one, at least doubling it so repeated appends copy
 * little.
 */
#include "search/growable_bytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pd {

void GrowableBytes::Grow(std::size_t needed) {
    PageBuffer bigger(std::max(needed + kSlack, buf_.size() * 2));
    if (size_ > 0) std::memcpy(bigger.data(), buf_.data(), size_);
    buf_ = std::move(bigger);
}

}  // namespace pd

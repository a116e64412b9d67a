#pragma once

#include "base/page_buffer.h"

#include <cstddef>

namespace pd {

// A byte buffer in kernel-mapped pages. Only touched pages cost memory, and
// growing past the reservation moves pages rather than bytes, so a modest
// reservation costs little either way. At least kSlack bytes past the end can
// always be read and written, so vector loops may run over it.
class GrowableBytes {
public:
    static constexpr std::size_t kSlack = 64;

    GrowableBytes() = default;
    explicit GrowableBytes(std::size_t reserve) : buf_(reserve + kSlack) {}

    char* data() const { return buf_.data(); }
    std::size_t size() const { return size_; }
    char* end() const { return buf_.data() + size_; }

    // Makes room for `more` bytes after the end (plus the slack); returns the end.
    char* reserve(std::size_t more) {
        if (size_ + more + kSlack > buf_.size()) grow(size_ + more);
        return end();
    }
    // Sets the end; `newEnd` lies within the room of the last Reserve.
    void setEnd(const char* newEnd) { size_ = static_cast<std::size_t>(newEnd - buf_.data()); }

private:
    void grow(std::size_t needed);

    PageBuffer buf_;
    std::size_t size_ = 0;
};

}  // namespace pd

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pd {

// A 64-bit hash of a page's body, fed in pieces of any size: the same bytes
// give the same hash however they are split. It tells a page as written from
// one edited since; it is no defence against anyone making a collision.
class BodyHash {
public:
    void add(std::string_view bytes);
    std::uint64_t value() const;

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
    std::uint64_t length_ = 0;
    unsigned char tail_[8] = {};
    unsigned tailSize_ = 0;
};

// `value` as 16 lowercase hexadecimal digits.
std::string HashDigits(std::uint64_t value);

}  // namespace pd

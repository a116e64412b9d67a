/*
 * Hashes a body as eight-byte words, so that its split into pieces leaves no trace: add() mixes
 * whole words into state_ and keeps the rest, at most seven bytes, in tail_. value() mixes that
 * rest and the total length into a copy, so adding may go on after it.
 */
#include "exporter/body_hash.h"

#include <cstring>

namespace pd {

namespace {

constexpr std::uint64_t kMultiplier = 0xBF58476D1CE4E5B9ull;

std::uint64_t Mix(std::uint64_t state, std::uint64_t word) {
    state ^= word * 0x94D049BB133111EBull;
    state = (state << 31) | (state >> 33);
    return state * kMultiplier;
}

std::uint64_t Word(const unsigned char* bytes) {
    // The first byte becomes the lowest, whatever the machine's own byte order.
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i) word = (word << 8) | bytes[i];
    return word;
}

}  // namespace

void BodyHash::add(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    length_ += n;
    while (tailSize_ > 0 && tailSize_ < 8 && n > 0) {
        tail_[tailSize_++] = *p++;
        --n;
    }
    if (tailSize_ > 0) {
        if (tailSize_ < 8) return;  // all taken into the tail
        state_ = Mix(state_, Word(tail_));
        tailSize_ = 0;
    }
    for (; n >= 8; p += 8, n -= 8) state_ = Mix(state_, Word(p));
    std::memcpy(tail_, p, n);
    tailSize_ = static_cast<unsigned>(n);
}

std::uint64_t BodyHash::value() const {
    unsigned char last[8] = {};
    std::memcpy(last, tail_, tailSize_);
    // The length tells apart tails that the zero padding makes equal, such as "a" and "a" with a
    // zero byte after it.
    std::uint64_t h = Mix(Mix(state_, Word(last)), length_);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

std::string HashDigits(std::uint64_t value) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return out;
}

}  // namespace pd

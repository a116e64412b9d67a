#include "search/gram_filter.h"

#include "text/simd_bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pd {

namespace {

using Byte = unsigned char;

// The most bits a filter has; a text long enough for more holds most of the
// grams it ever will.
constexpr std::size_t kMostWords = (std::size_t{1} << 16) / 64;

inline bool AsciiPair(std::uint32_t bytes) { return (bytes & 0x8080u) == 0; }

// The hash of the gram that starts with the four bytes `bytes` as one load
// reads them (the first in the low byte): a filter's bit is its top bits.
inline std::uint32_t GramHash(std::uint32_t bytes) {
    // Without a branch, which mixed text would mispredict: 0x80 when either
    // of the first two bytes is not ASCII, times this, keeps the top two.
    const std::uint32_t high = bytes & 0x8080u;
    const std::uint32_t keep = 0xFFFFu | ((high | high >> 8) & 0x80u) * 0x1FFFE00u;
    return (bytes & keep) * 0x9E3779B1u;
}

inline std::uint32_t Load4(const Byte* at) {
    std::uint32_t bytes;
    std::memcpy(&bytes, at, 4);
    return bytes;
}

#ifdef PD_SIMD_X86
// Flags the grams at offsets 0, 2, 4, ... of `p` eight at a time, as
// GramHash does; returns the offset it stopped at.
__attribute__((target("avx2"))) std::size_t FlagGramsAvx2(const Byte* p, std::size_t size, Byte* flag, unsigned drop) {
    // Each 16-byte half gives four grams of four bytes, 2 bytes apart.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7, 8, 9,  //
                                            0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7, 8, 9);
    const __m256i high = _mm256_set1_epi32(0x8080);
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFFFF0000u));
    const __m256i golden = _mm256_set1_epi32(static_cast<int>(0x9E3779B1u));
    const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(drop));
    alignas(32) std::uint32_t bits[8];
    std::size_t i = 0;
    for (; i + 24 <= size; i += 8 * 2) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
        const __m256i grams =
            _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1), spread);
        const __m256i ascii = _mm256_cmpeq_epi32(_mm256_and_si256(grams, high), _mm256_setzero_si256());
        const __m256i keep = _mm256_or_si256(low, _mm256_andnot_si256(ascii, top));
        const __m256i hash = _mm256_mullo_epi32(_mm256_and_si256(grams, keep), golden);
        _mm256_store_si256(reinterpret_cast<__m256i*>(bits), _mm256_srl_epi32(hash, shift));
        for (const std::uint32_t bit : bits) flag[bit] = 1;
    }
    return i;
}
#endif

// 2^shift bits: the bit of a hash is its top `shift` bits.
inline unsigned BitShift(std::size_t wordCount) { return static_cast<unsigned>(std::countr_zero(wordCount)) + 6; }

}  // namespace

std::size_t GramFilterWords(std::size_t textBytes) {
    if (textBytes == 0) return 0;
    // A quarter of a bit per byte of text, the power of two nearest to it.
    const std::size_t target = textBytes / 256;
    if (target < 2) return 1;
    const std::size_t below = std::bit_floor(target);
    return std::min(kMostWords, target - below < below / 2 ? below : below * 2);
}

void WriteGramFilter(std::string_view text, std::uint64_t* words, std::size_t wordCount) {
    // A byte per bit first: a store per gram with no load, and no wait on a
    // word that the gram before changed too. Then eight bytes of flags
    // become a byte of the filter.
    thread_local std::vector<Byte> flags;
    flags.assign(wordCount * 64, 0);
    Byte* const flag = flags.data();
    const unsigned drop = 32 - BitShift(wordCount);
    const auto* p = reinterpret_cast<const Byte*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
#ifdef PD_SIMD_X86
    static const bool avx2 = simd::HasAvx2();
    if (avx2) i = FlagGramsAvx2(p, size, flag, drop);
#endif
    for (; i + 10 <= size; i += 8) {
        flag[GramHash(Load4(p + i)) >> drop] = 1;
        flag[GramHash(Load4(p + i + 2)) >> drop] = 1;
        flag[GramHash(Load4(p + i + 4)) >> drop] = 1;
        flag[GramHash(Load4(p + i + 6)) >> drop] = 1;
    }
    for (; i + 2 <= size; i += 2) {
        // Near the end the bytes after the text read as zeros; a gram of
        // four that runs past the end is never asked for.
        std::uint32_t bytes = 0;
        std::memcpy(&bytes, p + i, std::min<std::size_t>(4, size - i));
        flag[GramHash(bytes) >> drop] = 1;
    }
    for (std::size_t w = 0; w < wordCount; ++w) {
        std::uint64_t word = 0;
        for (unsigned k = 0; k < 8; ++k) {
            std::uint64_t eight;
            std::memcpy(&eight, flag + w * 64 + k * 8, 8);
            // Flag bytes of 0 or 1 (little-endian): the product's top byte holds them as bits.
            word |= ((eight * 0x0102040810204080ull) >> 56) << (k * 8);
        }
        words[w] = word;
    }
}

std::size_t AppendGramFilter(std::string_view text, GrowableBytes& out) {
    const std::size_t words = GramFilterWords(text.size());
    char* const to = out.reserve(words * sizeof(std::uint64_t));
    WriteGramFilter(text, reinterpret_cast<std::uint64_t*>(to), words);
    out.setEnd(to + words * sizeof(std::uint64_t));
    return words;
}

GramFilterTerm::GramFilterTerm(std::string_view term) {
    const auto* p = reinterpret_cast<const Byte*>(term.data());
    for (std::size_t i = 0; i + 2 <= term.size(); ++i) {
        std::uint32_t bytes = 0;
        std::memcpy(&bytes, p + i, std::min<std::size_t>(4, term.size() - i));
        if (!AsciiPair(bytes) && i + 4 > term.size()) continue;
        (i % 2 == 0 ? even_ : odd_).push_back(GramHash(bytes));
    }
}

void GramFilterTerm::prefetch(const std::uint64_t* words, std::size_t wordCount) const {
    if (wordCount == 0) return;
    const unsigned drop = 32 - BitShift(wordCount);
    simd::Prefetch(words + ((even_.front() >> drop) >> 6));
    simd::Prefetch(words + ((odd_.front() >> drop) >> 6));
}

bool GramFilterTerm::mayOccurIn(const std::uint64_t* words, std::size_t wordCount) const {
    if (wordCount == 0) return false;  // an empty text holds no gram
    const unsigned drop = 32 - BitShift(wordCount);
    auto holdsAll = [&](const std::vector<std::uint32_t>& hashes) {
        for (const std::uint32_t hash : hashes) {
            const std::uint32_t bit = hash >> drop;
            if ((words[bit >> 6] >> (bit & 63) & 1) == 0) return false;
        }
        return true;
    };
    return holdsAll(even_) || holdsAll(odd_);
}

}  // namespace pd

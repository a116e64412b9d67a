/*
 * Sets up a text in pages of its own or over a mapped file; data_ points into whichever of the two
 * holds it.
 */
#include "base/padded_text.h"

#include <cstring>
#include <utility>

namespace pd {

PaddedText::PaddedText(std::size_t capacity) : buffer_(capacity + kPadding), data_(buffer_.data()) {}

PaddedText PaddedText::copyOf(std::string_view bytes) {
    PaddedText text(bytes.size());
    // With 4096-byte pages, 100 bytes start at 4096 - 100 - 64 = 3932, and the padding ends at
    // 4096.
    text.data_ = text.buffer_.data() + (text.buffer_.size() - bytes.size() - kPadding);
    if (!bytes.empty()) std::memcpy(text.data_, bytes.data(), bytes.size());
    text.size_ = bytes.size();
    return text;
}

std::optional<PaddedText> PaddedText::mapFile(int fd, std::size_t size) {
    std::optional<MappedFile> mapped = MappedFile::map(fd, size, kPadding);
    if (!mapped) return std::nullopt;
    PaddedText text;
    text.mapped_ = std::move(*mapped);
    // Only ever read: the pages are mapped read-only.
    text.data_ = const_cast<char*>(text.mapped_.data());
    text.size_ = size;
    return text;
}

}  // namespace pd

#include "base/padded_text.h"

#include <cstring>

namespace pd {

PaddedText::PaddedText(std::size_t capacity) : buffer_(capacity + kPadding), data_(buffer_.data()) {}

PaddedText PaddedText::copyOf(std::string_view bytes) {
    PaddedText text(bytes.size());
    text.data_ = text.buffer_.data() + (text.buffer_.size() - bytes.size() - kPadding);
    if (!bytes.empty()) std::memcpy(text.data_, bytes.data(), bytes.size());
    text.size_ = bytes.size();
    return text;
}

}  // namespace pd

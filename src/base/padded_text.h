#pragma once

#include "base/mapped_file.h"
#include "base/page_buffer.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace pd {

// A text in page memory followed by zero bytes: the block that input hands
// to the JSON reader. Either memory of its own or a regular file mapped
// read-only, whose bytes the program must not write. The reader's scanners read ahead in 16-byte steps and
// compare literals without checking the length first; a zero byte is never
// part of a token, so every scan stops in the padding at the latest.
class PaddedText {
public:
    static constexpr std::size_t kPadding = 64;

    PaddedText() = default;
    // Room for a text of up to `capacity` bytes, written by the caller from
    // data() on; setSize() then says how much was written. Throws
    // std::bad_alloc.
    explicit PaddedText(std::size_t capacity);
    // A copy of `bytes` whose padding ends exactly where the buffer's guard
    // page begins, so that no read past the padding goes unnoticed.
    static PaddedText copyOf(std::string_view bytes);
    // The first `size` bytes of the open regular file `fd`, mapped; nothing
    // when the file cannot be mapped (see MappedFile::map), and the caller
    // reads it instead.
    static std::optional<PaddedText> mapFile(int fd, std::size_t size);

    PaddedText(PaddedText&&) noexcept = default;
    PaddedText& operator=(PaddedText&&) noexcept = default;

    char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // At most the capacity asked for; the bytes past it stay zero.
    void setSize(std::size_t size) { size_ = size; }
    // The buffer the text lies in, for measurement and for giving back pages;
    // empty for a mapped file.
    const PageBuffer& buffer() const { return buffer_; }
    // Whether the mapped file was written or cut short since it was mapped,
    // so that the text may no longer be the file's; always false for a text
    // in memory of its own.
    bool changedSinceRead() const { return mapped_.changed(); }

private:
    PageBuffer buffer_;
    MappedFile mapped_;
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace pd

#include "exporter/render_arena.h"

#include <cmark-gfm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace pd {

namespace {

constexpr std::size_t kAlign = 16;
constexpr std::size_t kBlockBytes = std::size_t{256} << 10;
// Blocks beyond this are given back to the system on a reset, so one huge
// message does not keep its memory for the rest of the run.
constexpr std::size_t kKeptBytes = std::size_t{4} << 20;

// Each piece is preceded by its size, for a realloc that must copy.
struct Header {
    std::size_t size;
    std::size_t unused;
};
static_assert(sizeof(Header) == kAlign);

class Arena {
public:
    void* allocate(std::size_t size) {
        const std::size_t need = (sizeof(Header) + size + kAlign - 1) & ~(kAlign - 1);
        if (current_ >= blocks_.size() || used_ + need > blocks_[current_].size) nextBlock(need);
        Block& block = blocks_[current_];
        auto* header = reinterpret_cast<Header*>(block.bytes.get() + used_);
        header->size = size;
        last_ = header;
        used_ += need;
        return header + 1;
    }
    void* reallocate(void* piece, std::size_t size) {
        if (!piece) return allocate(size);
        Header* header = static_cast<Header*>(piece) - 1;
        if (size <= header->size) return piece;
        // The last piece of the block grows where it is: a buffer that is
        // appended to is usually the newest piece.
        if (header == last_) {
            Block& block = blocks_[current_];
            const std::size_t start = static_cast<std::size_t>(reinterpret_cast<char*>(header) - block.bytes.get());
            const std::size_t need = (sizeof(Header) + size + kAlign - 1) & ~(kAlign - 1);
            if (start + need <= block.size) {
                header->size = size;
                used_ = start + need;
                return piece;
            }
        }
        void* moved = allocate(size);
        std::memcpy(moved, piece, header->size);
        return moved;
    }
    void reset() {
        std::size_t kept = 0;
        std::size_t keep = 0;
        while (keep < blocks_.size() && kept + blocks_[keep].size <= kKeptBytes) kept += blocks_[keep++].size;
        blocks_.resize(std::max<std::size_t>(keep, blocks_.empty() ? 0 : 1));
        current_ = 0;
        used_ = 0;
        last_ = nullptr;
    }

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };
    void nextBlock(std::size_t need) {
        // A block kept from before serves if it is large enough; else a new one.
        std::size_t next = current_ < blocks_.size() ? current_ + 1 : blocks_.size();
        if (blocks_.empty()) next = 0;
        if (next < blocks_.size() && blocks_[next].size >= need) {
            current_ = next;
        } else {
            const std::size_t size = std::max(kBlockBytes, need);
            // operator new gives 16-byte alignment, as kAlign needs.
            Block block{std::make_unique_for_overwrite<char[]>(size), size};
            blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(next), std::move(block));
            current_ = next;
        }
        used_ = 0;
        last_ = nullptr;
    }

    std::vector<Block> blocks_;
    std::size_t current_ = 0;
    std::size_t used_ = 0;
    Header* last_ = nullptr;
};

thread_local Arena arena;

void* ArenaCalloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / 2 / size) std::abort();  // as the library's own allocator does
    void* piece = arena.allocate(count * size);
    std::memset(piece, 0, count * size);
    return piece;
}

void* ArenaRealloc(void* piece, std::size_t size) { return arena.reallocate(piece, size); }

void ArenaFree(void*) {}

cmark_mem memory = {ArenaCalloc, ArenaRealloc, ArenaFree};

}  // namespace

cmark_mem* RenderArena() { return &memory; }

void ResetRenderArena() { arena.reset(); }

}  // namespace pd

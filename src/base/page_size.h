#pragma once

#include <unistd.h>

#include <cstddef>

namespace pd {

// The system's page size: what mappings and their protection are counted in.
inline std::size_t PageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// `bytes` rounded up to whole pages.
inline std::size_t WholePages(std::size_t bytes) {
    const std::size_t page = PageSize();
    return (bytes + page - 1) / page * page;
}

}  // namespace pd

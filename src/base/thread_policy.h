#pragma once

#include <cstddef>

namespace pd::thread_policy {

// When a second thread is worth starting. Below each threshold the work is
// done on one core, since starting and joining a thread would cost about as
// much as it saves. Each threshold counts one thing; the figures behind them
// were measured with bench/two_core_bench on a 2-vCPU AMD EPYC VM (see
// docs/performance.md, "When a second core pays").

// The UTF-8 check of a JSON text, beside the parser: bytes of text.
inline constexpr std::size_t kEncodingCheckBytes = std::size_t{1} << 20;

// The search text, written in two halves: words of the document's index
// under the conversations (an export takes about one word per 25 bytes).
inline constexpr std::size_t kSearchTextIndexWords = std::size_t{1} << 14;

// A search, the search text scanned in two halves: bytes of search text.
inline constexpr std::size_t kSearchScanBytes = std::size_t{256} << 10;

// A list's records, their fields found in two halves and the records made
// beside the search text: conversations.
inline constexpr std::size_t kRecordConversations = 4096;

// Fresh memory faulted in ahead of its writer (PageWarmer): bytes.
inline constexpr std::size_t kPageWarmerBytes = std::size_t{32} << 20;

}  // namespace pd::thread_policy

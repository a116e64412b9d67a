#pragma once

#include <cstddef>

namespace pd::thread_policy {

// When a second thread is worth starting. Each threshold counts one thing,
// named in it. Starting and joining a thread costs 28-39 us; a second core
// pays once the half of the work it takes over is well above that. The
// figures are one-core times at each threshold, from bench/two_core_bench on
// a 2-vCPU AMD EPYC VM (the 20 MB generated export and the file of 381,000
// short conversations, with the other core busy; docs/performance.md).

// The UTF-8 check of a JSON text, beside the parser: bytes of text.
// 1 MiB is checked in 160-630 us.
inline constexpr std::size_t kEncodingCheckBytes = std::size_t{1} << 20;

// The CRC of an inflated zip member, in two halves: bytes of the member.
// libdeflate takes about 100 us per MiB (54 ms for 524 MB), so a thread
// pays from a few MiB on.
inline constexpr std::size_t kMemberCrcBytes = std::size_t{4} << 20;

// The search text, written in two halves: words of the document's index
// under the conversations. 16,384 words are written in 150-640 us.
inline constexpr std::size_t kSearchTextIndexWords = std::size_t{1} << 14;

// A search, the search text scanned in two halves: bytes of search text.
// 1 MiB is scanned in 130-530 us (256 KiB, in 15-47 us, saved less than the
// thread cost).
inline constexpr std::size_t kSearchScanBytes = std::size_t{1} << 20;

// Pages of an export written by parleydeck-cli export, taken in turn by two
// threads: pages. A page of the 524 MB generated export takes about 0.3 ms
// (3.8 s of processor time for 11,980 pages), so 64 take about 20 ms.
inline constexpr std::size_t kExportPages = 64;

// Conversations read again and outlined for the files their pages show,
// before an export from an archive writes anything, taken in turn by two
// threads: conversations. One takes about 0.08 ms (1.0 s for the 11,979 of
// the 524 MB generated export, on one core with another build beside it),
// so 64 take about 5 ms.
inline constexpr std::size_t kOutlinedConversations = 64;

// Fresh memory faulted in ahead of its writer (PageWarmer): bytes. 32 MiB
// is written fresh in 10-17 ms. The warmer works a step (8 MiB) ahead of the
// writer, so on a block of a step or two the writer faults most pages
// itself; from four steps on the warmer takes most of them over.
inline constexpr std::size_t kPageWarmerBytes = std::size_t{32} << 20;

}  // namespace pd::thread_policy

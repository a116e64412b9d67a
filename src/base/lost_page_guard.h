#pragma once

#include <cstddef>

namespace pd {

// A mapped file can shrink under the program: another program truncates it,
// and reading a page past its new end raises SIGBUS. The guard keeps a list
// of the mapped ranges the program reads; a fault inside one of them puts
// zero pages in place of the lost part, notes that the range lost pages, and
// lets the read go on. A fault anywhere else restores the handler that was
// there before and happens again, so a real fault still ends the program as
// it would have.
//
// The list is a fixed table of atomics: the handler takes no lock and
// allocates nothing.
namespace lost_page_guard {

// How many ranges can be watched at once; a mapping that finds no free slot
// is not made (the file is read instead). An unpacked export maps each of
// its numbered files, a heavy user's some hundreds (a 2 GB export in files
// of 100 conversations has about 500); the handler's walk over the table
// runs only on a fault, and the table takes 128 KiB.
inline constexpr int kSlots = 4096;

// Watches [begin, begin + bytes), which must start on a page boundary;
// installs the handler the first time. Returns the slot, or -1 when every
// slot is taken or the handler cannot be installed.
int watch(char* begin, std::size_t bytes);
// Stops watching; to be called before the range is unmapped.
void release(int slot);
// Whether a fault in the slot's range found its pages gone.
bool lostPages(int slot);

}  // namespace lost_page_guard

}  // namespace pd

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pd::test {

// One member of a test archive. By default its headers tell the truth;
// each optional field, when set, is written into both headers instead.
struct ZipEntry {
    std::string name;
    std::string data;          // the member's content
    std::uint16_t method = 8;  // 8 deflate (compressed here), 0 stored; any other is written as given
    bool zip64 = false;        // sizes and offset in a zip64 extra field
    bool encrypted = false;    // the encryption flag; the data stays as it is
    bool raw = false;          // the data is written as it is, whatever the method
    std::optional<std::uint64_t> size;
    std::optional<std::uint64_t> compressedSize;
    std::optional<std::uint32_t> crc;
};

// A whole zip archive: local headers and data, the central directory, and
// with any zip64 member the zip64 end records too.
std::string BuildZip(const std::vector<ZipEntry>& entries);

// `data` as BuildZip deflates it.
std::string Deflate(const std::string& data);

// The bytes of a file of tests/data.
std::string ReadTestData(const char* name);

}  // namespace pd::test

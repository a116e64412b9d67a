/*
 * Assembles a ZIP archive in memory, byte by byte, from a list of entries. Each entry's local
 * header and data go straight into the archive while its central directory record is collected in
 * a second string, which is appended once all offsets are known, followed by the end records.
 * Optional fields of an entry replace the computed values, so headers can be made to disagree with
 * the data.
 */
#include "zip_builder.h"

#include <libdeflate.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace pd::test {

namespace {

// Writes the low bytes of `v`, lowest first, as ZIP requires: 0x1234 becomes 34 12. Higher bits
// are dropped.
void Put16(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put32(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// All ones in a 32-bit field sends a ZIP64 reader to the 64-bit value stored elsewhere.
constexpr std::uint32_t kMax32 = 0xFFFFFFFF;

}  // namespace

// Gives a bare deflate stream without a zlib or gzip wrapper, which is what ZIP method 8 holds.
std::string Deflate(const std::string& data) {
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(libdeflate_alloc_compressor(6),
                                                                                        libdeflate_free_compressor);
    // Sized for the worst case, then cut to the length really written.
    std::string out(libdeflate_deflate_compress_bound(compressor.get(), data.size()), '\0');
    const std::size_t n =
        libdeflate_deflate_compress(compressor.get(), data.data(), data.size(), out.data(), out.size());
    if (n == 0) throw std::runtime_error("deflate failed");
    out.resize(n);
    return out;
}

std::string BuildZip(const std::vector<ZipEntry>& entries) {
    std::string archive;
    std::string central;
    bool anyZip64 = false;
    for (const ZipEntry& e : entries) {
        // With `raw` set the data goes in as given, even for method 8. Size and CRC then default
        // to those of the given bytes, so an entry holding a ready-made stream needs its own
        // values for both.
        const std::string stored = e.method == 8 && !e.raw ? Deflate(e.data) : e.data;
        const std::uint64_t size = e.size.value_or(e.data.size());
        const std::uint64_t compressed = e.compressedSize.value_or(stored.size());
        const std::uint32_t crc = e.crc.value_or(libdeflate_crc32(0, e.data.data(), e.data.size()));
        // Taken before anything of this entry is appended, so it points at the local header.
        const std::uint64_t offset = archive.size();
        const std::uint16_t flags = static_cast<std::uint16_t>((e.encrypted ? 1u : 0u) | 0x800u);  // UTF-8 names
        const std::uint16_t version = e.zip64 ? 45 : 20;
        anyZip64 = anyZip64 || e.zip64;

        // The run of fields that local and central headers share in the same order, from the
        // version needed to the name's length.
        auto common = [&](std::string& out) {
            Put16(out, version);
            Put16(out, flags);
            Put16(out, e.method);
            Put16(out, 0);       // time
            Put16(out, 0x5A21);  // date: 2025-01-01
            Put32(out, crc);
            Put32(out, e.zip64 ? kMax32 : compressed);
            Put32(out, e.zip64 ? kMax32 : size);
            Put16(out, e.name.size());
        };

        archive += "PK\x03\x04";
        common(archive);
        // The extra field is 2 bytes of id, 2 of length and two 8-byte sizes, 20 in all; the
        // central one adds the 8-byte offset, giving 28.
        Put16(archive, e.zip64 ? 20 : 0);
        archive += e.name;
        if (e.zip64) {
            Put16(archive, 1);
            Put16(archive, 16);
            Put64(archive, size);
            Put64(archive, compressed);
        }
        archive += stored;

        central += "PK\x01\x02";
        Put16(central, 0x0300 | version);  // made on Unix
        common(central);
        Put16(central, e.zip64 ? 28 : 0);
        Put16(central, 0);  // comment
        Put16(central, 0);  // disk
        Put16(central, 0);  // internal attributes
        // The upper half holds the Unix mode: a regular file with permissions 0644.
        Put32(central, 0100644u << 16);
        Put32(central, e.zip64 ? kMax32 : offset);
        central += e.name;
        if (e.zip64) {
            Put16(central, 1);
            Put16(central, 24);
            Put64(central, size);
            Put64(central, compressed);
            Put64(central, offset);
        }
    }
    const std::uint64_t centralOffset = archive.size();
    archive += central;
    if (anyZip64) {
        const std::uint64_t end64 = archive.size();
        archive += "PK\x06\x06";
        // Counts what follows this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
        Put64(archive, 44);
        Put16(archive, 0x032D);
        Put16(archive, 45);
        Put32(archive, 0);
        Put32(archive, 0);
        Put64(archive, entries.size());
        Put64(archive, entries.size());
        Put64(archive, central.size());
        Put64(archive, centralOffset);
        // The locator lets a reader coming from the end of the archive find the ZIP64 end record,
        // whose offset was noted before it was written.
        archive += "PK\x06\x07";
        Put32(archive, 0);
        Put64(archive, end64);
        Put32(archive, 1);
    }
    archive += "PK\x05\x06";
    Put16(archive, 0);
    Put16(archive, 0);
    // One ZIP64 entry is enough to fill these fields with all ones, whatever the real counts.
    Put16(archive, anyZip64 ? 0xFFFF : entries.size());
    Put16(archive, anyZip64 ? 0xFFFF : entries.size());
    Put32(archive, anyZip64 ? kMax32 : central.size());
    Put32(archive, anyZip64 ? kMax32 : centralOffset);
    Put16(archive, 0);
    return archive;
}

std::string ReadTestData(const char* name) {
    std::ifstream in(std::string(PARLEYDECK_TEST_DATA "/") + name, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("missing test data ") + name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace pd::test

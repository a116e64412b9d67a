// The end records and central directory of a zip file, read here before
// libzip: a whole archive passes, and each damage is named as unreadable
// (no whole end record, an entry that is no entry) or inconsistent (the
// directory's place, size or count against its entries).
#include "input/zip_directory_check.h"

#include "table_rows.h"
#include "zip_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pd {
namespace {

struct DirectoryCase {
    const char* name;
    bool zip64;
    std::function<void(std::string&)> damage;
    ZipDirectoryState expected;
};

using test::PrintTo;

// The end record's place in an archive without a comment.
std::size_t EndAt(const std::string& zip) { return zip.size() - 22; }

void Add(std::string& zip, std::size_t at, int delta) {
    zip[at] = static_cast<char>(static_cast<unsigned char>(zip[at]) + delta);
}

const DirectoryCase kCases[] = {
    {"whole", false, {}, ZipDirectoryState::Plausible},
    {"whole_zip64", true, {}, ZipDirectoryState::Plausible},
    {"with_a_comment", false,
     [](std::string& z) {
         const std::size_t end = EndAt(z);
         z[end + 20] = 5;
         z += "hello";
     },
     ZipDirectoryState::Plausible},
    {"cut_in_half", false, [](std::string& z) { z.resize(z.size() / 2); }, ZipDirectoryState::Unreadable},
    {"end_record_cut", false, [](std::string& z) { z.resize(z.size() - 5); }, ZipDirectoryState::Unreadable},
    {"only_the_end_record_left", false, [](std::string& z) { z.erase(0, EndAt(z)); }, ZipDirectoryState::Inconsistent},
    {"entry_signature_garbled", false, [](std::string& z) { z[z.rfind(std::string("PK\x01\x02", 4))] = 'X'; },
     ZipDirectoryState::Unreadable},
    {"directory_one_byte_longer", false, [](std::string& z) { Add(z, EndAt(z) + 12, 1); },
     ZipDirectoryState::Inconsistent},
    {"directory_one_byte_shorter", false, [](std::string& z) { Add(z, EndAt(z) + 12, -1); },
     ZipDirectoryState::Inconsistent},
    {"directory_offset_one_later", false, [](std::string& z) { Add(z, EndAt(z) + 16, 1); },
     ZipDirectoryState::Inconsistent},
    {"one_entry_more", false, [](std::string& z) { Add(z, EndAt(z) + 10, 1); }, ZipDirectoryState::Inconsistent},
    {"one_entry_fewer", false, [](std::string& z) { Add(z, EndAt(z) + 10, -1); }, ZipDirectoryState::Inconsistent},
    {"zip64_directory_longer", true,
     [](std::string& z) {
         // The zip64 end record's directory size, 56 + 20 bytes before the end record.
         Add(z, EndAt(z) - 20 - 56 + 40, 1);
     },
     ZipDirectoryState::Inconsistent},
    {"zip64_entry_signature_garbled", true, [](std::string& z) { z[z.rfind(std::string("PK\x01\x02", 4))] = 'X'; },
     ZipDirectoryState::Unreadable},
};

class ZipDirectoryCheck : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(ZipDirectoryCheck, NamesTheDamage) {
    const DirectoryCase& row = GetParam();
    std::vector<test::ZipEntry> entries(2);
    entries[0].name = "conversations.json";
    entries[0].data = "[]";
    entries[0].zip64 = row.zip64;
    entries[1].name = "chat.html";
    entries[1].data = "<html></html>";
    std::string zip = test::BuildZip(entries);
    ASSERT_EQ(CheckZipDirectory(zip.size(), [&](std::uint64_t at, std::size_t n) { return zip.substr(at, n); }),
              ZipDirectoryState::Plausible);
    if (row.damage) row.damage(zip);
    const auto bytesAt = [&](std::uint64_t offset, std::size_t count) {
        return offset >= zip.size() ? std::string() : zip.substr(offset, count);
    };
    EXPECT_EQ(CheckZipDirectory(zip.size(), bytesAt), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Archives, ZipDirectoryCheck, ::testing::ValuesIn(kCases), test::CaseName());

}  // namespace
}  // namespace pd

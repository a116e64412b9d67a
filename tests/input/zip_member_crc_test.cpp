// A member's CRC is checked over all of its bytes, in two halves on two cores
// when it is large: a member that is whole reads back exactly, and one whose
// CRC is off is damaged, whatever its size and however it is stored.
#include "input/export_file_reader.h"

#include "base/failure.h"
#include "base/thread_policy.h"

#include "table_rows.h"
#include "zip_builder.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace pd {
namespace {

struct MemberCase {
    const char* name;
    std::size_t bytes;
    std::uint16_t method;
};

using test::PrintTo;

const MemberCase kMembers[] = {
    {"SmallDeflated", 100, 8},
    {"LargeDeflated", thread_policy::kMemberCrcBytes + 1, 8},
    {"LargeStored", thread_policy::kMemberCrcBytes * 2 + 3, 0},
};

// A JSON text of about `bytes` bytes whose every stretch differs, so that a
// CRC of the halves taken in the wrong order or the wrong length fails.
std::string Json(std::size_t bytes) {
    std::string json = "[";
    for (std::size_t i = 0; json.size() + 40 < bytes; ++i) {
        json += '"';
        json += std::to_string(i * 2654435761u);
        json += "\",";
    }
    json += "0";
    json.append(bytes - 1 - json.size(), ' ');
    return json + "]";
}

class ZipMemberCrc : public testing::TestWithParam<MemberCase> {};

TEST_P(ZipMemberCrc, AWholeMemberReadsBackAndOneWithAnotherCrcIsDamaged) {
    test::ZipEntry member;
    member.name = "conversations.json";
    member.data = Json(GetParam().bytes);
    member.method = GetParam().method;
    ASSERT_EQ(member.data.size(), GetParam().bytes);

    const ExportTexts texts = ReadZipExport(test::BuildZip({member}), QStringLiteral("export.zip"));
    ASSERT_EQ(texts.texts.size(), 1u);
    const PaddedText& text = texts.texts.front().text;
    EXPECT_TRUE(std::string_view(text.data(), text.size()) == member.data);

    // CRCs that this text almost surely does not have.
    for (const std::uint32_t crc : {1u, 1u << 31}) {
        member.crc = crc;
        try {
            ReadZipExport(test::BuildZip({member}), QStringLiteral("export.zip"));
            ADD_FAILURE() << "a member with CRC " << crc << " was read";
        } catch (const Failure& failure) {
            EXPECT_TRUE(failure.message().contains(QStringLiteral("CRC が合いません"))) << failure.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Members, ZipMemberCrc, testing::ValuesIn(kMembers), test::CaseName());

}  // namespace
}  // namespace pd

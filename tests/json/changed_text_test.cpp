// A mapped text whose file changes after the parse: the index no longer
// matches the bytes (a closing quote gone, zeros or random bytes where text
// was). Every value must still read without leaving its own bytes and the
// separators after them, and the document must tell that its text changed.
// Under the sanitize preset a read past the buffer fails the test.
#include "json/json_document.h"

#include "changed_file.h"
#include "json_helpers.h"
#include "mapped_json.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace pd {
namespace {

using test::FileChange;
using test::PrintTo;

struct ChangeRow {
    const char* name;
    FileChange change;
    bool changed;
};

class ChangedText : public testing::TestWithParam<ChangeRow> {};

TEST_P(ChangedText, EveryValueReadsWithinItsPlaceAndTheDocumentTellsTheChange) {
    const ChangeRow& row = GetParam();
    const test::ScratchFile file(test::ExportOfEveryKind());
    const std::unique_ptr<JsonDocument> doc = test::ParseMapped(file.path());
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->rootCount(), 40u);
    std::vector<QString> texts;
    std::vector<std::size_t> rawSizes;
    test::ForEachValue(doc->root(), [&](JsonValue v) {
        texts.push_back(v.text());
        rawSizes.push_back(v.raw().size());
    });

    test::ApplyChange(file.path(), row.change);
    const char* const begin = doc->bytes();
    const char* const end = begin + doc->byteCount();
    std::size_t at = 0;
    std::size_t unchanged = 0;
    test::ForEachValue(doc->root(), [&](JsonValue v) {
        ASSERT_LT(at, texts.size());
        const std::string_view raw = v.raw();
        if (raw.data() != nullptr) {
            EXPECT_GE(raw.data(), begin);
            EXPECT_LE(raw.data() + raw.size(), end);
        }
        // At most the value's own bytes and the few that separate it from
        // the next value: a lost quote does not run on to the text's end.
        EXPECT_LE(raw.size(), rawSizes[at] + 32) << "value " << at;
        const QString text = v.text();
        (void)v.hasEmptyText();
        (void)v.member("title");
        (void)v.member(QStringView(u"\U0001F600"));  // the lookup that decodes every name
        unchanged += text == texts[at];
        ++at;
    });
    EXPECT_EQ(at, texts.size());
    EXPECT_EQ(doc->textChanged(), row.changed);
    if (!row.changed) {
        EXPECT_EQ(unchanged, texts.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedText,
                         testing::Values(ChangeRow{"TruncatedToHalf", FileChange::TruncatedToHalf, true},
                                         ChangeRow{"TruncatedToNothing", FileChange::TruncatedToNothing, true},
                                         ChangeRow{"ZerosInPlace", FileChange::ZerosInPlace, true},
                                         ChangeRow{"RandomBytesInPlace", FileChange::RandomBytesInPlace, true},
                                         ChangeRow{"GrownInPlace", FileChange::GrownInPlace, true},
                                         ChangeRow{"RenamedOver", FileChange::RenamedOver, false}),
                         test::CaseName());

}  // namespace
}  // namespace pd

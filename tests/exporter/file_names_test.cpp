/*
 * Checks the two steps that give an exported page its file name. ConversationFileStem turns a time
 * and a title into a portable stem, and a FileNameBook then makes that stem unique within one
 * export and short enough for a disk. The book remembers what it has handed out, so the order of
 * claims decides which name gets a number, and each test starts with a new book.
 */
#include "exporter/file_names.h"

#include "table_rows.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

// A createTime of 0 stands for an unknown time, and the stem then carries no date.
struct StemCase {
    const char* name;
    double createTime;
    QString title;
    QString stem;
};

class ConversationStem : public ::testing::TestWithParam<StemCase> {};

TEST_P(ConversationStem, IsPortable) {
    EXPECT_EQ(ConversationFileStem(GetParam().createTime, GetParam().title), GetParam().stem);
}

// This is 12:00 UTC, so the day is still the fifth in any time zone less than twelve hours away.
constexpr double k2024March5Noon = 1709640000;

// In "../../x" the slashes become underscores, giving ".._.._x", and the leading dots then go,
// leaving "_.._x". Control and direction characters become one space each without runs being
// merged, so "\r\n" gives two spaces, and a space left at the end is dropped. A title with nothing
// left becomes "(no title)".
INSTANTIATE_TEST_SUITE_P(
    Titles, ConversationStem,
    ::testing::Values(
        StemCase{"plain", k2024March5Noon, QStringLiteral("Sales by region"),
                 QStringLiteral("2024-03-05 Sales by region")},
        StemCase{"climbing", k2024March5Noon, QStringLiteral("../../x"), QStringLiteral("2024-03-05 _.._x")},
        StemCase{"forbidden_characters", k2024March5Noon, QStringLiteral("a\\b:c*d?e\"f<g>h|i/j"),
                 QStringLiteral("2024-03-05 a_b_c_d_e_f_g_h_i_j")},
        StemCase{"controls_and_line_breaks", k2024March5Noon, QStringLiteral("a\r\nb\tc\x01"),
                 QStringLiteral("2024-03-05 a  b c")},
        StemCase{"direction_controls", k2024March5Noon, QStringLiteral("evil\u202Efdp\u2066x\u200F"),
                 QStringLiteral("2024-03-05 evil fdp x")},
        StemCase{"empty", k2024March5Noon, QString(), QStringLiteral("2024-03-05 (no title)")},
        StemCase{"only_dots", k2024March5Noon, QStringLiteral(" .. "), QStringLiteral("2024-03-05 (no title)")},
        StemCase{"no_time_no_leading_dot", 0, QStringLiteral(".bashrc"), QStringLiteral("bashrc")},
        StemCase{"lone_surrogate", k2024March5Noon, QString(QChar(0xD800)) + u'x',
                 QString::fromUtf8("2024-03-05 \xEF\xBF\xBDx")},
        // "Café" with a combining accent (NFD) becomes the one-character form.
        StemCase{"decomposed_to_composed", k2024March5Noon, QStringLiteral("Cafe\u0301"),
                 QStringLiteral("2024-03-05 Caf\u00E9")}),
    test::CaseName());

// A title in NFC and the same title in NFD are one name, so the second is
// numbered rather than taking the first one's file on a disk that ignores
// normalisation.
TEST(FileNameBook, TitlesEqualButForNormalisationGetNumbers) {
    FileNameBook book;
    const QString composed = ConversationFileStem(k2024March5Noon, QStringLiteral("R\u00E9sum\u00E9"));
    const QString decomposed = ConversationFileStem(k2024March5Noon, QStringLiteral("Re\u0301sume\u0301"));
    EXPECT_EQ(book.claim(composed, QStringLiteral(".md")), QStringLiteral("2024-03-05 R\u00E9sum\u00E9.md"));
    // Both stems are already composed when they reach the book, so the second claim is a plain
    // duplicate. Its number goes before the extension.
    EXPECT_EQ(book.claim(decomposed, QStringLiteral(".md")), QStringLiteral("2024-03-05 R\u00E9sum\u00E9 (2).md"));
}

TEST(FileNameBook, EqualNamesGetNumbersIgnoringLetterCase) {
    FileNameBook book;
    // A reserved name is given whole, with its extension, and counts as taken, so even the first
    // claim of "index" below gets number 2.
    book.reserve(QStringLiteral("index.md"));
    EXPECT_EQ(book.claim(QStringLiteral("Chat"), QStringLiteral(".md")), QStringLiteral("Chat.md"));
    EXPECT_EQ(book.claim(QStringLiteral("chat"), QStringLiteral(".md")), QStringLiteral("chat (2).md"));
    // The count is shared by all spellings, though each name keeps its own letter case: "chat"
    // took 2, so this one is 3.
    EXPECT_EQ(book.claim(QStringLiteral("Chat"), QStringLiteral(".md")), QStringLiteral("Chat (3).md"));
    EXPECT_EQ(book.claim(QStringLiteral("index"), QStringLiteral(".md")), QStringLiteral("index (2).md"));
}

// A name is cut to 120 bytes with its extension and number, never inside a
// character: three-byte and four-byte characters end before the limit.
TEST(FileNameBook, CutsLongNamesAtCharacterBoundaries) {
    struct Row {
        QString unit;
        qsizetype unitBytes;
    };
    for (const Row& row : {Row{QStringLiteral("a"), 1}, Row{QString::fromUtf8("日"), 3},
                           Row{QString::fromUtf8("\xF0\x9F\x98\x80"), 4}}) {
        SCOPED_TRACE(row.unit.toStdString());
        FileNameBook book;
        const QString stem = row.unit.repeated(200);
        // The second claim has to fit " (2)" as well, so its stem is cut shorter. For the
        // three-byte character, 115 bytes remain beside ".html", which holds 38 characters (119
        // bytes in all); with the number 111 remain, which holds 37 (exactly 120).
        for (const QString& name :
             {book.claim(stem, QStringLiteral(".html")), book.claim(stem, QStringLiteral(".html"))}) {
            const QByteArray bytes = name.toUtf8();
            EXPECT_LE(bytes.size(), kMaxFileNameBytes);
            // The cut may waste less than one character, so a name that is shortened too far fails
            // too.
            EXPECT_GT(bytes.size(), kMaxFileNameBytes - row.unitBytes);
            EXPECT_TRUE(name.endsWith(QStringLiteral(".html")));
            // Cutting the bytes inside a character and decoding them again would leave this
            // replacement character.
            EXPECT_FALSE(name.contains(QChar(0xFFFD)));
            EXPECT_TRUE(name.startsWith(row.unit.repeated(10)));
        }
    }
}

}  // namespace
}  // namespace pd
